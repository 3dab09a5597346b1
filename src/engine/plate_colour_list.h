// The job's plate colour list: the distinct plate colours of a Template's sections,
// each with its screen angle, and the angles written back to the sections.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace folvane {

/// Angle of a section that has none assigned yet.
constexpr int kNoAngle = -1;

/// For the sections whose plate colours are `colours` and screen angles `angles`
/// (kNoAngle or degrees; the two run in parallel, the shorter decides), lists each
/// distinct non-empty colour in order of first appearance as "angle", three blanks,
/// and the name. Black, Cyan, Magenta and Yellow take 45, 15, 75 and 90; any other
/// colour the next angle of the rotation 15, 75, 90. A section that already has an
/// angle gives it to its colour from there on; every section of a colour gets the
/// colour's angle in `angles`.
std::vector<std::string> ListPlateColours(std::span<const std::string> colours,
                                          std::span<int> angles);

/// The same for the first `count` entries of a section table, reached through
/// `entry_at(i)`, which returns a reference to an entry with the fields `Colour`
/// (text) and `Angle` (int); their angles are written back.
template <typename EntryAt>
std::vector<std::string> ListSectionPlateColours(std::size_t count, EntryAt&& entry_at) {
  std::vector<std::string> colours;
  std::vector<int> angles;
  colours.reserve(count);
  angles.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    colours.push_back(entry_at(i).Colour);
    angles.push_back(entry_at(i).Angle);
  }
  std::vector<std::string> list = ListPlateColours(colours, angles);
  for (std::size_t i = 0; i < count; ++i) entry_at(i).Angle = angles[i];
  return list;
}

}  // namespace folvane
