// The section table of a run: where each section of a Template begins, whether it
// is imposed, and its plate colour and screen angle; and the parser of the
// operator's section selection ("1-3,5").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress.h"

namespace folvane {

struct Section {
  std::uint64_t Offset = 0;  ///< byte offset of the section line in the Template
  bool Selected = false;
  std::string Colour;  ///< plate colour; empty when none
  int FirstPage = 0;   ///< item lines before the section
  int Angle = -1;      ///< screen angle of the plate colour; -1 when none
};

/// The table grows with the Template: a Publication can make more sections than a
/// fixed table would hold.
class Sections {
 public:
  /// The entry at `index`, added (with its defaults) when the table is shorter.
  Section& At(std::size_t index) {
    if (index >= entries_.size()) entries_.resize(index + 1);
    return entries_[index];
  }
  const Section* Find(std::size_t index) const {
    return index < entries_.size() ? &entries_[index] : nullptr;
  }
  void Clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<Section> entries_;
};

/// Marks the selected sections of the first `section_count` from the queue text
/// ("1-3,5", "2 4"). With `all_process` every section is selected. Returns false
/// (the run must not go on) on a number below 1 or above the count, or a trailing
/// separator; sections selected before a bad number stay selected. Logs "Printing
/// Sect %d" for each selected section.
bool ParseProcessQueue(const std::string& queue, bool all_process, int section_count,
                       Sections& sections, RunLog& log);

/// The sections named by a plate colour's section text ("1-3,5", "2 4"), 1-based
/// and in order; nullopt when any number in it is below 1 or above the count (an
/// empty number counts as 0), so the whole entry is refused. A blank ends a
/// number only when one has begun, a comma always ends one, a hyphen ends the
/// first number of a range, and a blank or comma drops a pending range start.
std::optional<std::vector<int>> ParseSectionText(std::string_view text, int section_count);

}  // namespace folvane
