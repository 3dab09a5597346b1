// The page list: the lines of a merged Template, ticking, Select and the section
// numbers OK appends to the section queue.
#include "templates/page_list.h"

#include <gtest/gtest.h>

#include <map>

#include "core/paths.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::TempDir;

std::string Item(int position, const std::string& name) {
  return std::to_string(position) +
         " 100.00 100.00 210.00 297.00  0.00  0.00 000 000.00 10.00  0.00 10.00 10.00 " + name +
         "\r\n";
}

/// Three sections as a Publication writes them, every section ending with its
/// position 3; a plate colour in the second sheet line; colour bars in two cases.
std::string ThreeSections() {
  return "VexoV6.0\r\n"
         "% Front 1\r\n  902 297.00 / 0   317 440.00 \\\r\n" +
         Item(1, "colourbar.eps") + Item(1, "\"c:\\pages\\p01.eps\"") + Item(3, "\"p04.eps\"") +
         "% Middle 2\r\n  902 297.00 / 0 317.00 440.00 \"Magenta\" 75 \\\r\n" +
         Item(1, "COLOURBAR.EPS") + Item(1, "\"p03.eps\"") + Item(3, "\"p02.eps\"") +
         "% Back 3\r\n  902 297.00 / 0   317 440.00 \\\r\n" + Item(3, "\"/work/p05.eps\"");
}

struct PageListTest : ::testing::Test {
  PageListTest() {
    settings.ColourBarName = "colourbar.eps";
    settings.SourcePath = dir.File("merged.imb");  // any extension: the Template is ".imp"
    testing::WriteFile(dir.File("merged.imp"), ThreeSections());
    list.append_to_queue = [this](const std::string& text) { queue += text; };
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const PageList::Line& line : list.lines()) texts.push_back(line.text);
    return texts;
  }
  std::vector<bool> Ticks() const {
    std::vector<bool> ticks;
    for (const PageList::Line& line : list.lines()) ticks.push_back(line.ticked);
    return ticks;
  }

  TempDir dir;
  JobSettings settings;
  testing::RecordingOperator op;
  std::map<int, std::string> colours{{2, "Magenta"}};
  PageList list{settings, op, [this](int section) {
                  auto found = colours.find(section);
                  return found == colours.end() ? std::string() : found->second;
                }};
  std::string queue = "1";
};

TEST_F(PageListTest, ListsEveryPageButTheColourBarsSortedWithSectionAndColour) {
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(list.section_count(), 3);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"001    p01.eps", "001    p04.eps",
                                               "002    p02.eps    Magenta",
                                               "002    p03.eps    Magenta", "003    p05.eps"}));
  EXPECT_TRUE(op.messages.empty());
}

TEST_F(PageListTest, TheShippedSampleListsItsTwoSections) {
  testing::WriteFile(dir.File("book.imp"), testing::ReadFile(FOLVANE_SHARE "/samples/book.imp"));
  settings.SourcePath = dir.File("book.imp");
  colours = {{1, "Cyan"}};
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(list.section_count(), 2);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "001    page01.eps    Cyan", "001    page04.eps    Cyan",
                         "001    page05.eps    Cyan", "001    page08.eps    Cyan",
                         "002    page02.eps", "002    page03.eps", "002    page06.eps",
                         "002    page07.eps"}));
}

TEST_F(PageListTest, ClicksSelectAndOkAppendTheSectionsOnceInOrder) {
  ASSERT_TRUE(list.Load());
  list.LineClick(3);  // 002 p03
  list.LineClick(2);  // 002 p02
  list.LineClick(4);  // 003 p05
  list.LineClick(0);
  list.LineClick(0);  // a second click takes the tick away
  EXPECT_EQ(list.TickedSections(), (std::vector<int>{2, 3}));
  list.Show();
  list.OKClick();
  EXPECT_EQ(queue, "1 2 3");
  EXPECT_FALSE(list.visible());

  // Two identifiers, two blanks between them: the empty one ticks nothing; the
  // section number never matches ("01" is in "001" too).
  list.ClearAllClick();
  EXPECT_EQ(Ticks(), std::vector<bool>(5, false));
  list.SelectionEdited("01  genta");
  list.SelectClick();
  EXPECT_EQ(list.selection(), "");
  EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, true, true, false}));
  list.SelectionEdited("nothing");
  list.SelectClick();
  EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, true, true, false}));
}

TEST_F(PageListTest, AMissingOrHeldTemplateIsToldAndTheListStaysEmpty) {
  settings.SourcePath = "";
  EXPECT_FALSE(list.Load());
  EXPECT_TRUE(op.messages.empty());

  settings.SourcePath = dir.File("missing.imp");
  EXPECT_FALSE(list.Load());
  ASSERT_EQ(op.messages.size(), 1u);
  // The Template is looked for with the extension ".IMP" in any case.
  EXPECT_EQ(op.messages[0], PageList::NotFound(dir.File("missing.IMP")));
  EXPECT_EQ(op.messages[0].text, "Filename NOT FOUND: ABORTING");

  ASSERT_TRUE(SetHeld(dir.File("merged.imp"), true));
  settings.SourcePath = dir.File("merged.imp");
  EXPECT_FALSE(list.Load());
  EXPECT_EQ(op.messages.size(), 2u);
  EXPECT_TRUE(list.lines().empty());
  EXPECT_EQ(list.section_count(), 0);
}

}  // namespace
}  // namespace folvane
