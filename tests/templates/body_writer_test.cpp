// The file text of Templates built by the editor's rules, byte for byte against
// golden files worked out by hand from the layout rules.
#include "templates/body_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "template_test_support.h"
#include "templates/layout.h"
#include "templates/template_file.h"

namespace folvane {
namespace {

using testing::Fixture;

// Every body is written with this bar file name, and tests search for it to see whether a bar item
// was written.
constexpr const char* kBar = "colorbar.eps";

/// The lines of a text, without their CR LF.
std::vector<std::string> Lines(const std::string& text) {
  // A text ending in CR LF gives no empty last line: "a\r\nb\r\n" gives {"a", "b"}, and an empty
  // text gives no lines.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

/// The blank-separated fields of an item line.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  // Fields split on any whitespace, so a quoted name containing a blank becomes two fields.
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

/// A new Template changed by `edit`, committed as the editor commits before saving.
Template Build(const std::function<void(Template&)>& edit) {
  // The edit runs first, then the section is stored, defaults are applied and the sheet size is
  // computed. The tests read SheetWidth and SheetDepth only from a Template built this way.
  Template t = NewTemplate();
  edit(t);
  StoreSection(t, 0);
  ApplyDefaults(t);
  ComputeSheetSize(t);
  return t;
}

void SetPageSize(Template& t, double width, double depth) {
  t.Width = width;
  t.Depth = depth;
  // Defaults are applied right after the new size, before the test sets its own margins or
  // gutters.
  ApplyDefaults(t);
}

/// Gives a position a name of its own, which makes it custom as in the editor.
void Name(Template& t, int index, const std::string& name) {
  t.Pages[static_cast<std::size_t>(index)].Name = name;
  t.Pages[static_cast<std::size_t>(index)].Custom = true;
}

struct GoldenCase {
  const char* fixture;
  std::function<void(Template&)> edit;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.fixture; }

class GoldenTemplate : public ::testing::TestWithParam<GoldenCase> {};

// The whole text from FormatTemplate must equal the hand-worked fixture, byte for byte.
TEST_P(GoldenTemplate, FileTextMatchesTheHandWorkedFile) {
  const Template t = Build(GetParam().edit);
  EXPECT_EQ(FormatTemplate(t, kBar), Fixture(GetParam().fixture));
}

// Each edit runs on a fresh NewTemplate through Build; the empty edit pins down the file of an
// unchanged new Template.
const GoldenCase kGoldenCases[] = {
    {"new_default.imp", [](Template&) {}},
    {"bars_landscape.imp",
     [](Template& t) {
       SetLayout(t, kLayout2Up);
       t.ColourTop = t.ColourLeft = t.ColourRight = true;
     }},
    {"bars_portrait.imp", [](Template& t) { t.ColourTop = t.ColourLeft = t.ColourRight = true; }},
    {"gutter_bar_vertical.imp",
     [](Template& t) {
       SetLayout(t, kLayout3Up);
       // Gutter widths are set before ChooseGutterBar picks column gutter 1.
       t.ColumnGutter[1] = 5.0;
       t.ColumnGutter[2] = 6.0;
       ChooseGutterBar(t, false, 1);
     }},
    {"gutter_bar_horizontal.imp",
     [](Template& t) {
       SetLayout(t, kLayout6Up);
       SetPageSize(t, 200.0, 140.0);
       ChooseGutterBar(t, true, 1);
     }},
    {"gutter_bar_portrait_column.imp", [](Template& t) { ChooseGutterBar(t, false, 1); }},
    {"gutter_bar_portrait_row.imp", [](Template& t) { ChooseGutterBar(t, true, 1); }},
    // Three rows: the bar goes into row gutter 1, counted up from the bottom row
    // like the pages' yposition (row 3, gutter 2, row 2, then half of gutter 1).
    {"gutter_bar_three_rows.imp",
     [](Template& t) {
       // SetGrid takes rows, then columns: three rows of two pages, each 100 wide and 40 deep.
       SetGrid(t, 3, 2);
       SetPageSize(t, 100.0, 40.0);
       t.ColumnGutter[1] = 6.0;
       t.RowGutter[2] = 30.0;
       ChooseGutterBar(t, true, 1);
     }},
    // The same sheet as a portrait Template turned: the bar in column gutter 2.
    {"gutter_bar_three_columns_portrait.imp",
     [](Template& t) {
       SetGrid(t, 2, 3);
       SetPageSize(t, 40.0, 100.0);
       t.ColumnGutter[1] = 30.0;
       t.RowGutter[1] = 6.0;
       ChooseGutterBar(t, false, 2);
     }},
    {"bars_turned_portrait.imp",
     [](Template& t) {
       t.ColourLeft = t.ColourRight = true;
       SetRowTurned(t, 2, true);
     }},
    {"turned_row_landscape.imp",
     [](Template& t) {
       SetPageSize(t, 200.0, 140.0);
       SetRowTurned(t, 1, true);
     }},
    {"turned_row_portrait.imp", [](Template& t) { SetRowTurned(t, 2, true); }},
    {"unequal_gutters_portrait.imp",
     [](Template& t) {
       SetGrid(t, 2, 3);
       SetPageSize(t, 100.0, 200.0);
       t.MarginTop = 11.0;
       t.MarginBottom = 12.0;
       t.MarginLeft = 13.0;
       t.MarginRight = 14.0;
       t.ColumnGutter[1] = 4.0;
       t.ColumnGutter[2] = 8.0;
     }},
    {"five_custom.imp",
     [](Template& t) {
       SetLayout(t, kLayout8Up);
       // Only positions 0, 1, 2, 4 and 6 of the eight become custom, so named and unnamed
       // positions alternate.
       Name(t, 0, "#1");
       Name(t, 1, "#2");
       Name(t, 2, "#3");
       Name(t, 4, "#5");
       Name(t, 6, "#7");
     }},
    {"eleven_names.imp",
     [](Template& t) {
       SetGrid(t, 1, 11);
       SetPageSize(t, 20.0, 30.0);
       t.MarginTop = t.MarginBottom = t.MarginLeft = t.MarginRight = 5.0;
       // Section 1 gets its tag and all eleven page names, while section 0 keeps its defaults.
       SetSectionCount(t, 2);
       t.Sections[1].Tag = "Back";
       for (int p = 0; p < 11; ++p) t.Sections[1].PageNames[static_cast<std::size_t>(p)] = "mt";
     }},
    {"sections.imp",
     [](Template& t) {
       SetLayout(t, kLayout2Up);
       t.Tag = "Front";
       t.GripPos = kGripPosBottom;
       Name(t, 0, "f1");
       Name(t, 1, "f2");
       SetSectionCount(t, 3);
       // The edits after each switch go to the section switched to. The last switch returns to
       // section 0, the section Build then stores.
       SwitchSection(t, 0, 1);
       t.Tag = "Back";
       t.ColourTop = true;
       t.GripPos = kGripPosTop;
       // These names are set without Name, so unlike f1 and f2 these positions are not marked
       // custom.
       t.Pages[0].Name = "b1";
       t.Pages[1].Name = "b2";
       SwitchSection(t, 1, 2);
       t.Tag = "Cover";
       t.ColourLeft = t.ColourRight = true;
       t.GripPos = kGripPosLeft;
       t.Pages[0].Name = "c1";
       t.Pages[1].Name = "c2";
       SwitchSection(t, 2, 0);
     }},
};

// There is no name generator, so cases are numbered; PrintTo puts the fixture's name in failure
// messages.
INSTANTIATE_TEST_SUITE_P(HandWorked, GoldenTemplate, ::testing::ValuesIn(kGoldenCases));

TEST(WriteBody, TwoUpOfA4IsTheLandscapeExample) {
  const Template t = Build([](Template& t) { SetLayout(t, kLayout2Up); });
  // Two-up of A4 gives a 440 by 317 sheet, wider than deep, so this is the landscape example.
  EXPECT_DOUBLE_EQ(t.SheetWidth, 440.0);
  EXPECT_DOUBLE_EQ(t.SheetDepth, 317.0);
  std::string body;
  WriteBody(t, kBar, body);
  EXPECT_EQ(body, Fixture("two_up_body.txt"));
}

TEST(WriteBody, SheetAsWideAsDeepIsWrittenLandscape) {
  // 1 x 1 of 200 x 200: the sheet is 220 x 220, and a page of rotation 0 is written
  // with the landscape angle 000, not the portrait 090.
  const Template t = Build([](Template& t) {
    SetGrid(t, 1, 1);
    SetPageSize(t, 200.0, 200.0);
  });
  ASSERT_EQ(t.SheetWidth, t.SheetDepth);
  std::string body;
  WriteBody(t, kBar, body);
  const std::vector<std::string> lines = Lines(body);
  // With one page the body has three lines; only the second and third are checked.
  ASSERT_EQ(lines.size(), 3u) << body;
  EXPECT_EQ(lines[1], "  627 200.00 / 0   220 220.00 \\");
  EXPECT_EQ(lines[2],
            "3 100.00 100.00 200.00 200.00  0.00  0.00 000 000.00 10.00 10.00 10.00 10.00 \"mt\"");
}

struct AngleCase {
  int rotation;
  bool portrait;
  const char* angle;
};

class WrittenAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(WrittenAngle, FollowsTheRotationCode) {
  const AngleCase c = GetParam();
  const Template t = Build([&](Template& t) {
    SetGrid(t, 1, 1);
    // A custom square page keeps its rotation and leaves the sheet's shape alone.
    SetPageSize(t, 200.0, 200.0);
    // The default margins are 10 on each side, since 200 by 200 gives a 220 by 220 sheet. Margins
    // of 50 top and bottom make the sheet 220 by 300, deeper than wide.
    if (c.portrait) t.MarginTop = t.MarginBottom = 50.0;
    t.Pages[0].Custom = true;
    t.Pages[0].Rotation = c.rotation;
  });
  std::string body;
  WriteBody(t, kBar, body);
  const std::vector<std::string> lines = Lines(body);
  ASSERT_EQ(lines.size(), 3u) << body;
  const std::vector<std::string> fields = Fields(lines[2]);
  // A page line has 14 fields, and field 7 is the angle ("000" in the line checked above).
  ASSERT_EQ(fields.size(), 14u) << lines[2];
  EXPECT_EQ(fields[7], c.angle) << lines[2];
}

// On a portrait sheet each rotation code gives the angle one step further on: codes 0 to 3 give
// 000, -90, 180, 090 when landscape and 090, 000, -90, 180 when portrait.
INSTANTIATE_TEST_SUITE_P(Codes, WrittenAngle,
                         ::testing::Values(AngleCase{0, false, "000"}, AngleCase{1, false, "-90"},
                                           AngleCase{2, false, "180"}, AngleCase{3, false, "090"},
                                           AngleCase{0, true, "090"}, AngleCase{1, true, "000"},
                                           AngleCase{2, true, "-90"}, AngleCase{3, true, "180"}));

TEST(GripCodeFor, MapsEveryGripEdgeOnBothSheets) {
  struct Case {
    int grip;
    int landscape;
    int portrait;
  };
  // kGripPosNone and the out-of-range value 9 both give 0 on either sheet.
  const Case cases[] = {{kGripPosTop, 3, 2},  {kGripPosRight, 4, 3}, {kGripPosBottom, 1, 4},
                        {kGripPosLeft, 2, 1}, {kGripPosNone, 0, 0},  {9, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(GripCodeFor(c.grip, false), c.landscape) << c.grip;
    EXPECT_EQ(GripCodeFor(c.grip, true), c.portrait) << c.grip;
  }
}

TEST(WriteBody, BottomGripOnAPortraitSheetIsCodeFour) {
  const Template t = Build([](Template& t) { t.GripPos = kGripPosBottom; });
  std::string body;
  WriteBody(t, kBar, body);
  // Bottom on a portrait sheet is 4 in the GripCodeFor table, which is the code this line must
  // carry.
  EXPECT_NE(body.find(" 1250 420.00 / 4   440 614.00 \\\r\n"), std::string::npos) << body;
}

TEST(WriteBody, OneRowWithoutRightBarEndsOnThePage) {
  const Template t = Build([](Template& t) { SetLayout(t, kLayout3Up); });
  std::string body;
  WriteBody(t, kBar, body);
  // Every page of the one row closes its column; the last one ends the section.
  const std::vector<std::string> lines = Lines(body);
  ASSERT_EQ(lines.size(), 5u) << body;
  EXPECT_EQ(Fields(lines[2])[0], "1");
  EXPECT_EQ(Fields(lines[3])[0], "1");
  // The first field of each page line is its item code: 1 for the first two pages, 3 for the last.
  EXPECT_EQ(Fields(lines[4])[0], "3");
}

TEST(WriteBody, ColourBarNameWithABlankIsQuoted) {
  const Template t = Build([](Template& t) {
    SetLayout(t, kLayout2Up);
    t.ColourLeft = true;
  });
  std::string body;
  WriteBody(t, "colour bar.eps", body);
  // The search includes the field before the name, so the quoted name must be its own field at the
  // end of the line.
  EXPECT_NE(body.find(" 0.00 \"colour bar.eps\"\r\n"), std::string::npos) << body;
}

// One grid, its page size, whether it should give a portrait sheet, and a gutter bar placed in a
// row or column gutter by index.
struct LostGutterCase {
  const char* name;
  bool portrait;
  int rows;
  int cols;
  double width;  // page size
  double depth;
  bool in_row;
  int index;
};

void PrintTo(const LostGutterCase& c, std::ostream* os) { *os << c.name; }

class GutterBarWithoutItsGutter : public ::testing::TestWithParam<LostGutterCase> {};

// A gutter bar ticked but never given a gutter (index 0), or left behind by a
// smaller grid, is not written: the body is the one without a gutter bar.
TEST_P(GutterBarWithoutItsGutter, IsNotWritten) {
  const LostGutterCase c = GetParam();
  const auto grid = [&](Template& t) {
    SetGrid(t, c.rows, c.cols);
    SetPageSize(t, c.width, c.depth);
  };
  const Template plain = Build(grid);
  // The body without any bar is the expected output. The assertion checks that the case's portrait
  // flag matches its sheet's shape.
  ASSERT_EQ(plain.SheetWidth < plain.SheetDepth, c.portrait);
  const Template lost = Build([&](Template& t) {
    grid(t);
    t.ColourGutter = true;
    t.GutterBarInRow = c.in_row ? 1 : 0;
    t.GutterBarIndex = c.index;
  });
  std::string plain_body;
  std::string lost_body;
  WriteBody(plain, kBar, plain_body);
  WriteBody(lost, kBar, lost_body);
  // The bar name must appear nowhere, and the whole body must equal the one without a bar.
  EXPECT_EQ(lost_body.find(kBar), std::string::npos) << lost_body;
  EXPECT_EQ(lost_body, plain_body);
}

// Three rows of two columns have one column gutter and two row gutters, so column index 2 and row
// index 3 are past the grid. Two rows of three columns have two column gutters and one row gutter,
// so 5 and 2 are past it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GutterBarWithoutItsGutter,
    ::testing::Values(
        LostGutterCase{"landscape_column_gutter_0", false, 3, 2, 200.0, 100.0, false, 0},
        LostGutterCase{"landscape_row_gutter_0", false, 3, 2, 200.0, 100.0, true, 0},
        LostGutterCase{"landscape_column_gutter_past_the_grid", false, 3, 2, 200.0, 100.0, false,
                       2},
        LostGutterCase{"landscape_row_gutter_past_the_grid", false, 3, 2, 200.0, 100.0, true, 3},
        LostGutterCase{"portrait_column_gutter_0", true, 2, 3, 40.0, 100.0, false, 0},
        LostGutterCase{"portrait_row_gutter_0", true, 2, 3, 40.0, 100.0, true, 0},
        LostGutterCase{"portrait_column_gutter_past_the_grid", true, 2, 3, 40.0, 100.0, false, 5},
        LostGutterCase{"portrait_row_gutter_past_the_grid", true, 2, 3, 40.0, 100.0, true, 2}),
    [](const ::testing::TestParamInfo<LostGutterCase>& info) { return info.param.name; });

TEST(WriteBody, NoSectionsNoBody) {
  Template t = NewTemplate();
  // With NumShts at 0, WriteBody writes nothing into the body.
  t.NumShts = 0;
  std::string body;
  WriteBody(t, kBar, body);
  EXPECT_EQ(body, "");
}

}  // namespace
}  // namespace folvane
