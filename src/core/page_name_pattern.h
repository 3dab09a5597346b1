// A page name pattern ("File_%02d.eps", "#%d"): a text with exactly one integer
// conversion in printf notation and any number of "%%", as the Publication
// editor's Add Pages and the Template editor's Auto Number use it. The pattern is
// checked and expanded here, never handed to printf as a format, so a pattern
// with other conversions cannot read arguments that are not there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folvane {

/// A checked pattern: the text before and after the conversion (with "%%" already
/// turned into "%") and the conversion's parts.
struct PageNamePattern {
  std::string before;
  std::string after;
  std::string flags;      ///< any of "-+ #0"
  int width = 0;          ///< 0: none
  int precision = -1;     ///< -1: none
  char conversion = 'd';  ///< d, i, u, o, x or X
};

/// Longest width or precision a pattern may ask for.
inline constexpr int kMaxPatternField = 255;

/// The pattern when it holds exactly one conversion of d, i, u, o, x or X with
/// optional flags, a width and a precision (no "*", no length modifier, fields up
/// to 255) and no other "%" than "%%"; nullopt otherwise.
std::optional<PageNamePattern> ParsePageNamePattern(std::string_view text);

/// The name for number `value`, as printf would give it for the pattern.
std::string ExpandPageName(const PageNamePattern& pattern, int value);

}  // namespace folvane
