// The Template editor's Auto Number tool: the numbering pattern, a text with one
// integer conversion that turns a number into a page name ("#%d" gives "#12"),
// and the counter that gives each click its number (one after the other, each
// number held for a count of clicks, or in pairs from both ends of the run).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/operator.h"

namespace folvane {

/// Longest numbering pattern the AutoN box takes.
inline constexpr std::size_t kMaxPatternLength = 99;
/// Longest name the Auto Number tool gives; a longer result is cut.
inline constexpr std::size_t kMaxNumberedName = 19;

/// A pattern with exactly one integer conversion: "%", flags from "-+ 0#", a
/// width, a precision, then one of d, i, u, o, x, X; "%%" stands for a percent
/// sign. The pattern is applied by Folvane itself, never handed to printf.
class NumberPattern {
 public:
  /// The pattern of `text`, or nullopt with the reason in `reason`.
  static std::optional<NumberPattern> Parse(std::string_view text, std::string& reason);

  /// The pattern with `number` in place of its conversion, as printf would write
  /// an int, cut to kMaxNumberedName characters.
  std::string Apply(int number) const;

  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::string before_;  ///< literal text before the conversion, "%%" resolved
  std::string after_;   ///< literal text after it
  bool left_ = false;   ///< "-": pad on the right
  bool plus_ = false;   ///< "+": a sign for positive numbers
  bool space_ = false;  ///< " ": a blank for positive numbers
  bool zero_ = false;   ///< "0": pad with zeros
  bool alternate_ = false;  ///< "#": "0" before octal, "0x" before hexadecimal
  int width_ = 0;
  int precision_ = -1;  ///< minimum digits; -1 when none was given
  char conversion_ = 'd';
};

/// The message that refuses a numbering pattern.
Message PatternRefused(const std::string& pattern, const std::string& reason);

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
