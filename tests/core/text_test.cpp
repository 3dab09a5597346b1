/*
 * Tests for the string helpers: the three number parsers (LeadingInt, TruncatedInt, ToReal),
 * printf-style Format, comparing and upper-casing without regard to case, and escaping PostScript
 * strings.
 */
#include "core/text.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

// LeadingInt skips leading blanks, takes an optional sign and then decimal digits up to the first
// non-digit, so "150.0" gives 150. No digits gives 0, and values past the int range are clamped to
// INT_MAX or INT_MIN.
TEST(LeadingInt, TakesTheLeadingDecimalInteger) {
  const struct {
    const char* token;
    int value;
  } cases[] = {{"150.0", 150}, {"7.5", 7}, {"  -12x", -12}, {"+3", 3}, {"", 0},
               {"abc", 0},     {"-", 0},   {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(LeadingInt(c.token), c.value) << c.token;
}

// TruncatedInt parses the whole real number, exponent included, then cuts toward zero: "-2.9"
// gives -2 and "1e3" gives 1000. Results outside the int range clamp, so "3e10" gives INT_MAX.
TEST(TruncatedInt, TruncatesTheRealTowardZero) {
  const struct {
    const char* token;
    int value;
  } cases[] = {{"2.9", 2}, {"-2.9", -2}, {"1e3", 1000}, {" 12", 12}, {"x", 0},
               {"3e10", 2147483647}, {"-3e10", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(TruncatedInt(c.token), c.value) << c.token;
}

// ToReal accepts a decimal prefix and ignores what follows, so "-.5x" gives -0.5 and "3e" gives 3.
// A lone "." or "-" gives 0.
TEST(ToReal, ConvertsOrGivesZero) {
  EXPECT_DOUBLE_EQ(ToReal("12.5"), 12.5);
  EXPECT_DOUBLE_EQ(ToReal("-3e1"), -30.0);
  EXPECT_DOUBLE_EQ(ToReal("x"), 0.0);
  EXPECT_DOUBLE_EQ(ToReal(""), 0.0);
  EXPECT_DOUBLE_EQ(ToReal(" 090"), 90.0);
  EXPECT_DOUBLE_EQ(ToReal("-.5x"), -0.5);
  EXPECT_DOUBLE_EQ(ToReal("3e"), 3.0);
  EXPECT_DOUBLE_EQ(ToReal("2.5E+1"), 25.0);
  // Only decimal numbers: these would put "nan" or "inf" into a job.
  for (const char* token : {"nan", "inf", "-infinity", "NAN(1)", "1e999", ".", "-"})
    EXPECT_DOUBLE_EQ(ToReal(token), 0.0) << token;
  // A hexadecimal form yields 0, not 16.
  EXPECT_DOUBLE_EQ(ToReal("0x10"), 0.0);
}

// The result is sized to the formatted text, so a 5000-character argument inside brackets comes
// back whole at 5002 characters.
TEST(Format, SizesToTheText) {
  EXPECT_EQ(Format("%5.1f|%s", 45.0, "ab"), " 45.0|ab");
  const std::string long_text(5000, 'z');
  EXPECT_EQ(Format("<%s>", long_text.c_str()).size(), 5002u);
  EXPECT_EQ(Format("%s", ""), "");
}

TEST(EqualsIgnoreCase, ComparesWithoutCase) {
  EXPECT_TRUE(EqualsIgnoreCase("true", "TRUE"));
  EXPECT_FALSE(EqualsIgnoreCase("TRUEX", "TRUE"));
  EXPECT_EQ(ToUpper(".imp"), ".IMP");
}

// Parentheses and backslashes get a backslash in front, since unescaped they would end or change a
// PostScript string literal. Other characters, blanks included, pass through as they are.
TEST(EscapePsString, EscapesWhatWouldEndTheString) {
  EXPECT_EQ(EscapePsString("page 1.eps"), "page 1.eps");
  EXPECT_EQ(EscapePsString("a)b.eps"), "a\\)b.eps");
  EXPECT_EQ(EscapePsString("(x)\\y"), "\\(x\\)\\\\y");
  EXPECT_EQ(EscapePsString(""), "");
}

}  // namespace
}  // namespace folvane
