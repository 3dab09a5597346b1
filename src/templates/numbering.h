// The Template editor's Auto Number tool: names from the numbering pattern (a
// page name pattern, "#%d" gives "#12") and the counter that gives each click its
// number (one after the other, each number held for a count of clicks, or in
// pairs from both ends of the run).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/operator.h"
#include "core/page_name_pattern.h"

namespace folvane {

/// Longest numbering pattern the AutoN box takes.
inline constexpr std::size_t kMaxPatternLength = 99;
/// Longest name the Auto Number tool gives; a longer result is cut.
inline constexpr std::size_t kMaxNumberedName = 19;

/// The name for `number`: the pattern expanded, cut to kMaxNumberedName.
std::string NumberedName(const PageNamePattern& pattern, int number);

/// The message that refuses a numbering pattern.
Message PatternRefused(const std::string& pattern);

/// What the counter tells the grid's cursor after a click.
enum class NumberCursor { Increment, Hold };

/// The counter behind the Auto Number tool.
class NumberCounter {
 public:
  /// Choosing the tool: the next number is `start`; each number is given
  /// `hold` times (at least once).
  void Start(int start, int hold);
  /// The IncrStart box changed: the next number is `start`.
  void SetStart(int start) { counter_ = start - 1; }
  /// The HoldNum box changed: each number is given `hold` times from now on.
  void SetHold(int hold);

  /// The number of the next click. In pairs, the clicks alternate between the
  /// next number from the start and its partner from the end of `total`
  /// positions (1, 8, 2, 7 ... for 8). `cursor` is set when a held count decides
  /// what the following click gives.
  int Next(bool pairs, int total, std::optional<NumberCursor>& cursor);

  int counter() const { return counter_; }
  int hold_count() const { return hold_count_; }

 private:
  int counter_ = 0;
  int hold_count_ = 1;
  int hold_seen_ = 1;
  bool pair_flag_ = false;
};

}  // namespace folvane
