// The Auto Number tool's pattern and counter.
#include "templates/numbering.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

// The cut is 19 characters. Chapter one page 12 is exactly 19 and stays whole, the comma makes the
// other one 20 so its last digit goes, and a width of 255 pads 3 with spaces that fill all 19.
TEST(NumberedName, IsThePatternCutAtNineteenCharacters) {
  const std::optional<PageNamePattern> short_one = ParsePageNamePattern("Chapter one page %d");
  const std::optional<PageNamePattern> long_one = ParsePageNamePattern("Chapter one, page %d");
  const std::optional<PageNamePattern> wide = ParsePageNamePattern("%255d");
  ASSERT_TRUE(short_one && long_one && wide);
  EXPECT_EQ(NumberedName(*short_one, 12), "Chapter one page 12");
  EXPECT_EQ(NumberedName(*long_one, 12), "Chapter one, page 1");
  EXPECT_EQ(NumberedName(*wide, 3), std::string(kMaxNumberedName, ' '));
}

// Clicks the tool the given number of times, and collects the cursor of each click that reported
// one.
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
  // Start takes the first number and how many clicks each number is held for.
  counter.Start(1, 1);
  EXPECT_EQ(Numbers(counter, false, 8, 4), (std::vector<int>{1, 2, 3, 4}));

  counter.Start(1, 1);
  // Pairs alternate from the two ends of total, 1, 8, 2, 7 and so on, until they meet at 4 and 5;
  // passing 4 * 2 as the total gives the same series.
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
