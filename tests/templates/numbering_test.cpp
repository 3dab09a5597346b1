// The Auto Number tool's pattern and counter.
#include "templates/numbering.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace folvane {
namespace {

/// Patterns Folvane applies itself must give what printf gives for an int.
TEST(NumberPattern, WritesAnIntAsPrintfDoes) {
  const char* patterns[] = {"#%d",  "%i",     "Page %03d", "%-4d|", "%+d",  "% d",  "%5.3d",
                            "%.0d", "%x",     "%#X",       "%#o",   "%o",   "%u",   "%08.3d",
                            "p%%%d", "%-+6d.", "%#.0o",    "%05x",  "%#6x", "%2d%%"};
  const int numbers[] = {0, 1, 7, 42, -5, 123456, -2147483647 - 1};
  for (const char* text : patterns) {
    std::string reason;
    const std::optional<NumberPattern> pattern = NumberPattern::Parse(text, reason);
    ASSERT_TRUE(pattern) << text << ": " << reason;
    for (const int n : numbers) {
      char expected[128];
      // The test, not the program, hands the pattern to printf.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
      std::snprintf(expected, sizeof expected, text, n);
#pragma GCC diagnostic pop
      std::string want = expected;
      if (want.size() > kMaxNumberedName) want.resize(kMaxNumberedName);
      EXPECT_EQ(pattern->Apply(n), want) << text << " with " << n;
    }
  }
}

TEST(NumberPattern, RefusesAnythingButOneIntegerConversion) {
  const struct {
    const char* pattern;
    const char* reason;
  } cases[] = {
      {"Page", "it has no number conversion"},
      {"100%%", "it has no number conversion"},
      {"%d-%d", "it has more than one number conversion"},
      {"%s", "\"%s\" is no whole-number conversion"},
      {"#%n", "\"%n\" is no whole-number conversion"},
      {"%*d", "\"%*\" is no whole-number conversion"},
      {"%ld", "\"%l\" is no whole-number conversion"},
      {"%5.2f", "\"%5.2f\" is no whole-number conversion"},
      {"#%", "it ends with an unfinished conversion \"%\""},
      {"#%08", "it ends with an unfinished conversion \"%08\""},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_FALSE(NumberPattern::Parse(c.pattern, reason)) << c.pattern;
    EXPECT_EQ(reason, c.reason) << c.pattern;
  }
  EXPECT_EQ(PatternRefused("%s", "\"%s\" is no whole-number conversion"),
            (Message{"The numbering pattern \"%s\" cannot be used: \"%s\" is no whole-number "
                     "conversion.\r\nGive a pattern with one number conversion, such as #%d or "
                     "Page %03d; write %% for a percent sign.",
                     "Auto Number", Icon::Warning, Buttons::Ok}));
}

TEST(NumberPattern, CutsTheNameAtNineteenCharactersAndHugeWidthsAreHarmless) {
  std::string reason;
  EXPECT_EQ(NumberPattern::Parse("Chapter one page %d", reason)->Apply(12),
            "Chapter one page 12");
  EXPECT_EQ(NumberPattern::Parse("Chapter one, page %d", reason)->Apply(12),
            "Chapter one, page 1");
  EXPECT_EQ(NumberPattern::Parse("%999999999999d", reason)->Apply(3),
            std::string(kMaxNumberedName, ' '));
}

std::vector<int> Numbers(NumberCounter& counter, bool pairs, int total, int clicks,
                         std::vector<NumberCursor>* cursors = nullptr) {
  std::vector<int> numbers;
  for (int i = 0; i < clicks; ++i) {
    std::optional<NumberCursor> cursor;
    numbers.push_back(counter.Next(pairs, total, cursor));
    if (cursors && cursor) cursors->push_back(*cursor);
  }
  return numbers;
}

TEST(NumberCounter, CountsHoldsAndPairs) {
  NumberCounter counter;
  counter.Start(1, 1);
  EXPECT_EQ(Numbers(counter, false, 8, 4), (std::vector<int>{1, 2, 3, 4}));

  counter.Start(1, 1);
  EXPECT_EQ(Numbers(counter, true, 8, 8), (std::vector<int>{1, 8, 2, 7, 3, 6, 4, 5}));
  counter.Start(1, 1);
  EXPECT_EQ(Numbers(counter, true, 4 * 2, 8), (std::vector<int>{1, 8, 2, 7, 3, 6, 4, 5}));

  // Held twice: the cursor tells whether the next click repeats or increments.
  counter.Start(5, 2);
  std::vector<NumberCursor> cursors;
  EXPECT_EQ(Numbers(counter, false, 8, 5, &cursors), (std::vector<int>{5, 5, 6, 6, 7}));
  EXPECT_EQ(cursors, (std::vector<NumberCursor>{NumberCursor::Hold, NumberCursor::Increment,
                                                NumberCursor::Hold, NumberCursor::Increment,
                                                NumberCursor::Hold}));

  // A hold count below 1 is 1; changing the start goes on from the new number.
  counter.Start(3, 0);
  EXPECT_EQ(counter.hold_count(), 1);
  EXPECT_EQ(Numbers(counter, false, 8, 2), (std::vector<int>{3, 4}));
  counter.SetStart(10);
  EXPECT_EQ(Numbers(counter, false, 8, 1), (std::vector<int>{10}));
}

}  // namespace
}  // namespace folvane
