/*
 * Turns parallel colour and angle spans into the job's plate colour list: it first gathers the
 * distinct non-empty colours in order of first appearance, then gives each an angle from the
 * process table or the spot rotation, lets a section's own angle override it, and writes that
 * angle back to every section of the colour.
 */
#include "engine/plate_colour_list.h"

#include <algorithm>
#include <string_view>

#include "core/text.h"

namespace folvane {
namespace {

/// The process colours' fixed screen angles; kNoAngle for any other colour.
int ProcessAngle(std::string_view colour) {
  if (colour == "Black") return 45;
  if (colour == "Cyan") return 15;
  if (colour == "Magenta") return 75;
  if (colour == "Yellow") return 90;
  return kNoAngle;
}

/// The angle that follows `angle` in the rotation given to spot colours.
int NextRotatingAngle(int angle) {
  switch (angle) {
    case 15:
      return 75;
    case 75:
      return 90;
    default:
      return 15;
  }
}

}  // namespace

std::vector<std::string> ListPlateColours(std::span<const std::string> colours,
                                          std::span<int> angles) {
  const std::size_t count = std::min(colours.size(), angles.size());

  std::vector<std::string_view> distinct;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& colour = colours[i];
    if (colour.empty()) continue;
    if (std::find(distinct.begin(), distinct.end(), colour) == distinct.end())
      distinct.push_back(colour);
  }

  std::vector<std::string> list;
  list.reserve(distinct.size());
  int rotating = 15;
  for (std::string_view colour : distinct) {
    int angle = ProcessAngle(colour);
    if (angle == kNoAngle) {
      angle = rotating;
      // Only colours without a process angle advance the rotation, even when a section's own angle
      // later overrides it; spot colours A, B, C, D get 15, 75, 90, 15.
      rotating = NextRotatingAngle(rotating);
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (colours[i] != colour) continue;
      // Sections before the first one with its own angle keep the earlier value: {Red -1, Red 30}
      // writes 15 then 30 and lists "30   Red".
      if (angles[i] >= 0) angle = angles[i];
      angles[i] = angle;
    }
    list.push_back(Format("%d   ", angle) + std::string(colour));
  }
  return list;
}

}  // namespace folvane
