/*
 * Conversions shared by the readers and writers, each a free function over a string_view or printf
 * arguments. The number readers never fail: a token without a number gives 0, and out-of-range
 * values are clamped rather than wrapped. ShortestDecimal writes in fixed notation, and the case
 * helpers work byte by byte with std::toupper.
 */
#include "core/text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace folvane {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring vsnprintf below consumes args, so the writing pass needs this copy taken
  // beforehand.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  // A length of 0, or a negative one from a format error, leaves the result empty; the buffer gets
  // one extra byte for the terminator, which is cut off afterwards.
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  return text;
}

int LeadingInt(std::string_view token) {
  std::size_t i = 0;
  while (i < token.size() && std::isspace(static_cast<unsigned char>(token[i]))) ++i;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    value = value * 10 + (token[i] - '0');
    // Capping at INT_MAX + 1 keeps long digit strings from overflowing and still lets
    // "-2147483648" reach INT_MIN exactly; "99999999999" stops at 2147483648 and is then clamped
    // to INT_MAX below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

double ToReal(std::string_view token) {
  // Only a plain decimal number counts: "nan", "inf" and hexadecimal forms, which
  // strtod would take, read as 0, and so does a value too large to be finite.
  std::size_t i = 0;
  while (i < token.size() && std::isspace(static_cast<unsigned char>(token[i]))) ++i;
  const std::size_t start = i;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return i > from;
  };
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  bool any = digits();
  if (i < token.size() && token[i] == '.') {
    ++i;
    any = digits() || any;
  }
  if (!any) return 0.0;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    const std::size_t mark = i++;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    // An exponent without digits is not part of the number: "2e+" reads as 2.
    if (!digits()) i = mark;
  }
  const std::string number(token.substr(start, i - start));
  const double value = std::strtod(number.c_str(), nullptr);
  return std::isfinite(value) ? value : 0.0;
}

int TruncatedInt(std::string_view token) {
  const double value = std::trunc(ToReal(token));
  // The clamps compare as doubles, so 3e9 gives INT_MAX and -3e9 gives INT_MIN instead of going
  // through an out-of-range cast.
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

std::string EscapePsString(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == '(' || c == ')') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

std::string ShortestDecimal(double value) {
  if (value == 0.0) return "0";  // no "-0"
  char buffer[64];
  // Without a precision, to_chars gives the shortest fixed-notation text that reads back exactly;
  // a value needing more than 64 characters, such as 1e100, makes it fail, and the result falls
  // back to %g.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return Format("%g", value);
  return std::string(buffer, result.ptr);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string ToUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace folvane
