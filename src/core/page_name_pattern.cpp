/*
 * Checks a page name pattern in one pass and expands it without printf. ParsePageNamePattern
 * splits the text into the literal text before and after the single conversion, plus that
 * conversion's flags, width, precision and letter. ExpandPageName then builds the sign, digits,
 * prefix and padding from those parts for one number.
 */
#include "core/page_name_pattern.h"

#include <cstdlib>

namespace folvane {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Reads a run of digits at `i` into `value`; false when it is longer than the
/// largest field allowed.
bool ReadField(std::string_view text, std::size_t& i, int& value) {
  value = 0;
  while (i < text.size() && IsDigit(text[i])) {
    value = value * 10 + (text[i] - '0');
    // Checked after each digit, so a long run of digits stops at 256 before it could overflow int;
    // "%256d" is refused.
    if (value > kMaxPatternField) return false;
    ++i;
  }
  return true;
}

std::string Digits(unsigned long long value, unsigned base, bool upper) {
  const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), symbols[value % base]);
    value /= base;
  } while (value != 0);
  return digits;
}

}  // namespace

std::optional<PageNamePattern> ParsePageNamePattern(std::string_view text) {
  PageNamePattern pattern;
  bool found = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      (found ? pattern.after : pattern.before).push_back(text[i++]);
      continue;
    }
    ++i;
    if (i < text.size() && text[i] == '%') {
      (found ? pattern.after : pattern.before).push_back('%');
      ++i;
      continue;
    }
    // A second conversion makes the whole pattern invalid.
    if (found) return std::nullopt;
    // Flags may come in any order and a repeated flag is stored once, so "%--5d" stores flags "-".
    while (i < text.size() && std::string_view("-+ #0").find(text[i]) != std::string_view::npos) {
      if (pattern.flags.find(text[i]) == std::string::npos) pattern.flags.push_back(text[i]);
      ++i;
    }
    if (!ReadField(text, i, pattern.width)) return std::nullopt;
    if (i < text.size() && text[i] == '.') {
      ++i;
      if (!ReadField(text, i, pattern.precision)) return std::nullopt;
    }
    if (i >= text.size() || std::string_view("diuoxX").find(text[i]) == std::string_view::npos) {
      return std::nullopt;
    }
    pattern.conversion = text[i++];
    found = true;
  }
  if (!found) return std::nullopt;
  return pattern;
}

std::string ExpandPageName(const PageNamePattern& p, int value) {
  auto has = [&](char flag) { return p.flags.find(flag) != std::string::npos; };
  const bool is_signed = p.conversion == 'd' || p.conversion == 'i';
  // The argument is an int; the unsigned conversions see its bits as unsigned.
  unsigned long long magnitude = 0;
  std::string sign;
  if (is_signed) {
    const long long v = value;
    // Negated as long long so INT_MIN has a magnitude too: -2147483648 gives magnitude 2147483648
    // with sign "-".
    magnitude = static_cast<unsigned long long>(v < 0 ? -v : v);
    if (v < 0) {
      sign = "-";
    } else if (has('+')) {
      sign = "+";
    } else if (has(' ')) {
      sign = " ";
    }
  } else {
    // For u, o, x and X a negative int wraps: with a 32-bit unsigned, -1 under "%x" gives
    // ffffffff.
    magnitude = static_cast<unsigned>(value);
  }
  const unsigned base = p.conversion == 'o' ? 8 : (p.conversion == 'x' || p.conversion == 'X') ? 16 : 10;
  std::string digits = Digits(magnitude, base, p.conversion == 'X');
  // As with printf, precision 0 prints no digits for zero: "%.0d" of 0 gives "".
  if (p.precision == 0 && magnitude == 0) digits.clear();
  if (p.precision > 0 && static_cast<int>(digits.size()) < p.precision) {
    digits.insert(0, static_cast<std::size_t>(p.precision) - digits.size(), '0');
  }
  std::string prefix = sign;
  if (has('#')) {
    // With '#', octal gets a leading 0 only when it has none yet, and 0x or 0X is added only for a
    // nonzero value.
    if (p.conversion == 'o' && (digits.empty() || digits.front() != '0')) digits = '0' + digits;
    if ((p.conversion == 'x' || p.conversion == 'X') && magnitude != 0) {
      prefix += p.conversion == 'x' ? "0x" : "0X";
    }
  }
  std::string body = prefix + digits;
  const std::size_t width = static_cast<std::size_t>(p.width);
  if (body.size() < width) {
    const std::size_t fill = width - body.size();
    if (has('-')) {
      body.append(fill, ' ');
    } else if (has('0') && p.precision < 0) {
      body = prefix + std::string(fill, '0') + digits;
    } else {
      body.insert(0, fill, ' ');
    }
  }
  return p.before + body + p.after;
}

}  // namespace folvane
