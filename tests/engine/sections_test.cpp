/*
 * Checks how a section list such as "1-3,5" marks entries of a Sections table as selected, what
 * each successful selection writes to the run log, and how the table grows on demand. Each queue
 * case gets a fresh table and a RecordingRunLog. The test reads the Selected flags back as 1-based
 * numbers and, on success, expects one "Printing Sect N" line per number.
 */
#include "engine/sections.h"

#include <gtest/gtest.h>

#include "support/recording_operator.h"

namespace folvane {
namespace {

struct QueueCase {
  const char* queue;
  bool ok;
  // Holds what is left selected even when parsing fails, so "2,7,3" keeps 2 after rejecting 7.
  std::vector<int> selected;  // 1-based
};

TEST(ParseProcessQueue, SelectsNumbersAndRanges) {
  // These expectations make "1- 3" select only 3, "1-3-5" select 3 through 5, and a reversed range
  // "3-1" succeed with nothing selected.
  const QueueCase cases[] = {
      {"1-3,5", true, {1, 2, 3, 5}},
      {"2 4", true, {2, 4}},
      {"2  4", true, {2, 4}},
      {"  3", true, {3}},
      {"1,", false, {1}},
      {"1 ", false, {1}},
      {"0", false, {}},
      {"7", false, {}},
      {"2,7,3", false, {2}},
      {"1- 3", true, {3}},
      {"3-1", true, {}},
      {"0-2", false, {}},
      {"4-6", true, {4, 5, 6}},
      {"x", false, {}},
      {"", false, {}},
      {"1-3-5", true, {3, 4, 5}},
  };
  for (const QueueCase& c : cases) {
    Sections sections;
    testing::RecordingRunLog log;
    EXPECT_EQ(ParseProcessQueue(c.queue, false, 6, sections, log), c.ok) << c.queue;
    std::vector<int> selected;
    for (int s = 0; s < 6; ++s)
      if (sections.At(static_cast<std::size_t>(s)).Selected) selected.push_back(s + 1);
    EXPECT_EQ(selected, c.selected) << c.queue;
    // The log is compared only on success, since a failing queue may already have logged earlier
    // sections.
    if (c.ok) {
      std::vector<std::string> expected;
      for (int s : c.selected) expected.push_back("Printing Sect " + std::to_string(s));
      EXPECT_EQ(log.lines, expected) << c.queue;
    }
  }
}

TEST(ParseProcessQueue, AllProcessSelectsEverySectionWithoutLogging) {
  Sections sections;
  testing::RecordingRunLog log;
  // With the all-process flag set, the queue text is not parsed, so even "garbage" succeeds.
  EXPECT_TRUE(ParseProcessQueue("garbage", true, 3, sections, log));
  for (int s = 0; s < 3; ++s) EXPECT_TRUE(sections.At(static_cast<std::size_t>(s)).Selected);
  EXPECT_TRUE(log.lines.empty());
  // A later partial selection first clears what an earlier one selected.
  EXPECT_TRUE(ParseProcessQueue("2", false, 3, sections, log));
  EXPECT_FALSE(sections.At(0).Selected);
  EXPECT_TRUE(sections.At(1).Selected);
}

TEST(ParseSectionText, AcceptsWholeEntriesOnly) {
  const struct {
    const char* text;
    std::optional<std::vector<int>> sections;
  } cases[] = {
      {"1-3,5", std::vector<int>{1, 2, 3, 5}},
      {"2 4", std::vector<int>{2, 4}},
      {"  2   4", std::vector<int>{2, 4}},
      {"3- 5", std::vector<int>{5}},
      {"3 - 5", std::nullopt},
      {"5-3", std::vector<int>{}},
      {"1,", std::nullopt},
      {"1 ", std::nullopt},  // the caller trims the text first
      {"0", std::nullopt},
      {"2,9", std::nullopt},
      {"", std::nullopt},
      {"x", std::nullopt},
  };
  // The limit is 6 sections. A rejected entry gives nullopt, while a reversed range gives an empty
  // list.
  for (const auto& c : cases) EXPECT_EQ(ParseSectionText(c.text, 6), c.sections) << c.text;
}

TEST(Sections, TableGrowsBeyondFiveHundred) {
  Sections sections;
  sections.At(700).Colour = "Cyan";
  // Writing index 700 makes the size 701. Entries that were never set keep Angle -1.
  EXPECT_EQ(sections.size(), 701u);
  EXPECT_EQ(sections.At(3).Angle, -1);
  EXPECT_EQ(sections.Find(701), nullptr);
}

}  // namespace
}  // namespace folvane
