/*
 * Parses section selections typed as numbers, ranges and separators. ParseProcessQueue feeds each
 * queue character to QueueParser, which builds a number from the characters and marks table
 * entries Selected as each number or range closes. ParseSectionText applies the same separator
 * rules with local state, gathering the chosen numbers instead of touching the table.
 */
#include "engine/sections.h"

#include "core/text.h"

namespace folvane {
namespace {

class QueueParser {
 public:
  QueueParser(int count, Sections& sections) : count_(count), sections_(sections) {}

  void Blank() {
    if (!number_.empty()) Select(EndNumber());
    range_start_ = -1;
  }
  // A comma always closes a number, so a leading comma or ",," closes an empty one, which reads as
  // 0 and fails.
  void Comma() {
    Select(EndNumber());
    range_start_ = -1;
  }
  // The number before a hyphen becomes the range start; the next number that closes ends the
  // range.
  void Hyphen() { range_start_ = EndNumber(); }
  void Collect(char c) { number_.push_back(c); }

  /// The characters left at the end form the last number.
  bool Finish() {
    const int last = EndNumber();
    // A trailing separator leaves an empty last number, read as 0, which fails here.
    if (!InRange(last)) ok_ = false;
    if (!ok_) return false;
    Select(last);
    return ok_;
  }

 private:
  bool InRange(int n) const { return n >= 1 && n <= count_; }

  int EndNumber() {
    const int n = LeadingInt(number_);
    number_.clear();
    return n;
  }

  void Select(int n) {
    if (!InRange(n)) {
      ok_ = false;
      return;
    }
    if (range_start_ < 0) {
      sections_.At(static_cast<std::size_t>(n - 1)).Selected = true;
      return;
    }
    if (!InRange(range_start_)) {
      ok_ = false;
      return;
    }
    // A reversed range such as "5-3" selects nothing and is not an error.
    for (int s = range_start_; s <= n; ++s) sections_.At(static_cast<std::size_t>(s - 1)).Selected = true;
  }

  int count_;
  Sections& sections_;
  std::string number_;
  int range_start_ = -1;  // none
  bool ok_ = true;
};

}  // namespace

bool ParseProcessQueue(const std::string& queue, bool all_process, int section_count,
                       Sections& sections, RunLog& log) {
  // Only the first `section_count` entries are reset or selected.
  for (int s = 0; s < section_count; ++s) sections.At(static_cast<std::size_t>(s)).Selected = all_process;
  if (all_process) return true;

  QueueParser parser(section_count, sections);
  for (const char c : queue) {
    switch (c) {
      case ' ':
        parser.Blank();
        break;
      case ',':
        parser.Comma();
        break;
      case '-':
        parser.Hyphen();
        break;
      default:
        parser.Collect(c);
        break;
    }
  }
  // On failure no "Printing Sect" lines are logged, though the sections selected earlier stay
  // selected.
  if (!parser.Finish()) return false;
  for (int s = 0; s < section_count; ++s) {
    if (sections.At(static_cast<std::size_t>(s)).Selected) log.Log(Format("Printing Sect %d", s + 1));
  }
  return true;
}

std::optional<std::vector<int>> ParseSectionText(std::string_view text, int section_count) {
  // A negative count is treated as 0, so every number is out of range.
  std::vector<bool> chosen(static_cast<std::size_t>(std::max(section_count, 0)), false);
  std::string number;
  int range_start = 0;
  bool in_range = false;
  bool ok = true;
  auto end_number = [&]() {
    const int n = LeadingInt(number);
    number.clear();
    if (n < 1 || n > section_count) ok = false;
    return n;
  };
  auto choose = [&](int n) {
    // Once any number is out of range nothing more is chosen, which also keeps a bad range start
    // from indexing `chosen`.
    if (!ok) return;
    const int first = in_range ? range_start : n;
    for (int s = first; s <= n; ++s) chosen[static_cast<std::size_t>(s - 1)] = true;
  };
  for (const char c : text) {
    if (c == ' ') {
      if (!number.empty()) choose(end_number());
      in_range = false;
    } else if (c == ',') {
      choose(end_number());
      in_range = false;
    } else if (c == '-') {
      range_start = end_number();
      in_range = true;
    } else {
      number.push_back(c);
    }
  }
  // For "1-3,5" with five sections this closes the 5, and the result is {1, 2, 3, 5}.
  choose(end_number());
  if (!ok) return std::nullopt;
  std::vector<int> sections;
  for (int s = 1; s <= section_count; ++s)
    if (chosen[static_cast<std::size_t>(s - 1)]) sections.push_back(s);
  return sections;
}

}  // namespace folvane
