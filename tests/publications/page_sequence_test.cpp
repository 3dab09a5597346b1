// Page numbers in page names, the sequence check's messages and buttons, the
// pages its buttons select, and the page name pattern of Add Pages.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/page_name_pattern.h"
#include "publications/page_sequence.h"

namespace folvane {
namespace {

// Traced: "a12_b3" skips the "b" after the underscore and gives 3; "p12.eps" has no underscore and
// still gives 12; "p_0010a5" stops at the "a" and gives 10; names without digits give 0;
// "big_99999999999" gives 2147483647, the largest int.
TEST(PageNumberOf, DigitsAfterTheFirstUnderscore) {
  const struct {
    const char* name;
    int number;
  } cases[] = {
      {"File_07.eps", 7},  {"a12_b3", 3},          {"Cover.eps", 0},  {"BLANK", 0},
      {"p12.eps", 12},     {"x_y_z9", 9},          {"_", 0},          {"", 0},
      {"p_0010a5", 10},    {"big_99999999999", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(PageNumberOf(c.name), c.number) << c.name;
}

// One page list by name, the expected message lines, and the page indexes each button leaves
// selected.
struct SequenceCase {
  const char* name;
  std::vector<std::string> pages;
  std::vector<std::string> lines;
  std::vector<int> sequence_selects;   ///< what "Show Sequence" selects
  std::vector<int> duplicate_selects;  ///< what "Show Dups" selects
};

class SequenceCheck : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceCheck, MessagesButtonsAndSelections) {
  const SequenceCase& c = GetParam();
  Publication pub;
  for (const std::string& name : c.pages) {
    PublicationPage page;
    page.Name = name;
    pub.Pages.push_back(page);
  }
  ListSelection selection;
  selection.Reset(pub.PageCount());
  bool alert_on = true;
  // alert_on is true so the check runs; WithoutTheAlerterNothingRuns covers the other case.
  PageSequenceChecker checker(pub, selection, alert_on);
  checker.Show();

  // CheckAndHide returns whether any message line was produced and leaves the window visible only
  // then.
  const bool found = checker.CheckAndHide();
  EXPECT_EQ(found, !c.lines.empty());
  EXPECT_EQ(checker.Visible(), found);
  EXPECT_EQ(checker.Memo(), c.lines);
  EXPECT_EQ(checker.SeqButtonVisible(), !c.sequence_selects.empty());
  EXPECT_EQ(checker.DupButtonVisible(), !c.duplicate_selects.empty());
  EXPECT_TRUE(selection.Selected().empty());  // reporting selects nothing

  // Page 0 is selected first so each button is seen to replace the selection: in InOrder, "Show
  // Sequence" leaves nothing selected.
  selection.Select(0);
  checker.SeqBtnClick();
  EXPECT_EQ(selection.Selected(), c.sequence_selects);
  checker.DupBtnClick();
  EXPECT_EQ(selection.Selected(), c.duplicate_selects);
  checker.ClrBtnClick();
  EXPECT_TRUE(selection.Selected().empty());
  checker.CloseClick();
  EXPECT_FALSE(checker.Visible());
}

// A BLANK page counts as number 0, so it breaks the sequence, and two BLANKs are duplicates of
// each other. "Show Sequence" selects the pages on both sides of each break, as in MissingSeveral,
// where indexes 1, 2 and 4, 5 surround the gaps at 3 and 7.
INSTANTIATE_TEST_SUITE_P(
    Pages, SequenceCheck,
    ::testing::Values(
        SequenceCase{"InOrder", {"File_01.eps", "File_02.eps", "File_03.eps"}, {}, {}, {}},
        SequenceCase{"OneMissing",
                     {"File_01.eps", "File_03.eps"},
                     {"ERROR - Pages are out of sequence.", "ERROR - Pages appear to be Missing, 2"},
                     {0, 1},
                     {}},
        SequenceCase{"Swapped",
                     {"File_02.eps", "File_01.eps"},
                     {"ERROR - Pages are out of sequence."},
                     {0, 1},
                     {}},
        SequenceCase{"Duplicate",
                     {"File_01.eps", "File_01.eps", "File_02.eps"},
                     {"ERROR - Pages are out of sequence.", "ERROR - Duplicate pages found."},
                     {0, 1},
                     {0, 1}},
        SequenceCase{"BlankBetween",
                     {"File_01.eps", "BLANK", "File_02.eps"},
                     {"ERROR - Pages are out of sequence."},
                     {0, 1, 2},
                     {}},
        SequenceCase{"TwoBlanks",
                     {"File_01.eps", "File_02.eps", "BLANK", "BLANK"},
                     {"ERROR - Pages are out of sequence.", "ERROR - Duplicate pages found."},
                     {1, 2, 3},
                     {2, 3}},
        SequenceCase{"ShowSequenceOn134",
                     {"p_1", "p_3", "p_4"},
                     {"ERROR - Pages are out of sequence.", "ERROR - Pages appear to be Missing, 2"},
                     {0, 1},
                     {}},
        SequenceCase{"MissingSeveral",
                     {"p_1", "p_2", "p_4", "p_5", "p_6", "p_8"},
                     {"ERROR - Pages are out of sequence.",
                      "ERROR - Pages appear to be Missing, 3, 7"},
                     {1, 2, 4, 5},
                     {}},
        SequenceCase{"Empty", {}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SequenceCheck, AHugePageNumberGivesABoundedMissingList) {
  // From 2 to 1999999999 there are 1999999998 missing numbers; 100 are listed, 2 to 101, and the
  // other 1999999898 are only counted.
  const SequenceResult result = CheckSequence({1, 2000000000});
  EXPECT_TRUE(result.missing);
  std::string expected;
  for (int n = 2; n <= 101; ++n) expected += ", " + std::to_string(n);
  expected += ", ... (1999999898 more)";
  EXPECT_EQ(result.missing_text, expected);
}

TEST(SequenceCheck, SevenDigitNumbersAreComparedAsNumbers) {
  // As text "999999" would sort after "1000000"; compared as numbers the two are in order.
  const SequenceResult result = CheckSequence({999999, 1000000});
  EXPECT_FALSE(result.out_of_sequence);
  EXPECT_FALSE(result.duplicates);
}

TEST(SequenceCheck, WithoutTheAlerterNothingRuns) {
  Publication pub;
  pub.Pages.resize(2);
  pub.Pages[0].Name = "p_2";
  pub.Pages[1].Name = "p_1";
  ListSelection selection;
  selection.Reset(2);
  selection.Select(1);
  bool alert_on = false;
  // With alert_on false the check returns false and changes nothing: the memo keeps its initial
  // "Memo1" line and page 1 stays selected.
  PageSequenceChecker checker(pub, selection, alert_on);
  EXPECT_FALSE(checker.CheckPages(1, true));
  EXPECT_FALSE(checker.Visible());
  EXPECT_EQ(checker.Memo(), std::vector<std::string>{"Memo1"});
  EXPECT_EQ(selection.Selected(), std::vector<int>{1});
}

// --- The page name pattern ---------------------------------------------------------

TEST(PageNamePattern, ExpandsAsPrintfWould) {
  // Each pattern is also a literal printf format here, so the expansion can be
  // compared with the C library's.
  const struct {
    const char* pattern;
    int value;
  } cases[] = {
      {"File_%02d.eps", 7}, {"File_%02d.eps", 123}, {"p%d", 5},      {"%5d", 42},
      {"%-5d|", 42},        {"%+d", 3},             {"% d", 3},      {"%.3d", 7},
      {"%08.3d", 7},        {"%x", 255},            {"%#X", 255},    {"%#o", 8},
      {"%o", 0},            {"%u", 9},              {"100%% %i", 1}, {"%.0d", 0},
      {"%#x", 0},           {"%-+06d", 12},
  };
  for (const auto& c : cases) {
    // Every accepted pattern here expands to far fewer than 64 characters.
    char expected[64];
    std::snprintf(expected, sizeof expected, c.pattern, c.value);  // literal formats only
    const std::optional<PageNamePattern> pattern = ParsePageNamePattern(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    // Each case, "%#x" and "%.0d" with 0 among them, must match the C library byte for byte.
    EXPECT_EQ(ExpandPageName(*pattern, c.value), expected) << c.pattern;
  }
}

TEST(PageNamePattern, RefusesPatternsWithoutExactlyOneIntegerConversion) {
  // Refused: no conversion, a non-integer one ("%s", "%f", "%p", "%c"), two conversions, "%n", a
  // "*" width, a length modifier, an incomplete or lone "%", only "%%", and the width 1000 or
  // precision 999 given here.
  for (const char* text : {"File.eps", "%s.eps", "%d_%d", "%n", "%*d", "%ld", "%f", "%", "%5",
                           "%%", "%1000d", "%.999d", "%p", "a%%b%c"}) {
    EXPECT_FALSE(ParsePageNamePattern(text)) << text;
  }
}

}  // namespace
}  // namespace folvane
