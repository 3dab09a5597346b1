// Small text helpers shared by the readers and writers: printf-style formatting
// into std::string, the positional number conversions of the token-based file
// formats, and case-insensitive comparison.
#pragma once

#include <string>
#include <string_view>

namespace folvane {

/// printf into a std::string of whatever length the text needs.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The leading decimal integer of a token (optional blanks and sign, then digits),
/// 0 when there is none; values beyond the int32 range are clamped.
int LeadingInt(std::string_view token);

/// Standard decimal conversion of a token; 0 when it does not start with a number.
double ToReal(std::string_view token);

/// ToReal truncated toward zero and held to the int32 range ("2.9" gives 2,
/// "1e3" 1000).
int TruncatedInt(std::string_view token);

/// The text escaped for a PostScript string literal "(...)": a backslash before each
/// backslash and parenthesis, so a name cannot end the string early. Text without
/// those characters is returned unchanged.
std::string EscapePsString(std::string_view text);

/// The shortest decimal text that reads back as `value` ("210", "0.5", "-12.25").
std::string ShortestDecimal(double value);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string ToUpper(std::string_view text);

}  // namespace folvane
