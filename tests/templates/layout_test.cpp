// The editor's arithmetic on the Template record: sheet size, defaults, FORCE,
// turned rows, the gutter bar's gutter, layouts, grids and sections.
#include "templates/layout.h"

#include <gtest/gtest.h>

#include <functional>

namespace folvane {
namespace {

TemplatePage& Page(Template& t, int index) { return t.Pages[static_cast<std::size_t>(index)]; }

// One sheet-size case: a name for the trace, an edit made to a new 4-up A4 template, and the sheet
// size ComputeSheetSize must then give.
struct SheetCase {
  const char* what;
  std::function<void(Template&)> edit;
  double width;
  double depth;
};

// Lets gtest print a case by its name rather than by the bytes of its std::function.
void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.what; }

class SheetSizeTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetSizeTest, AddsMarginsBarsExtentsAndGutters) {
  Template t = NewTemplate();
  GetParam().edit(t);
  ComputeSheetSize(t);
  EXPECT_DOUBLE_EQ(t.SheetWidth, GetParam().width);
  EXPECT_DOUBLE_EQ(t.SheetDepth, GetParam().depth);
}

// With all defaults a new template measures 20 + 210 + 210 = 440 across and 20 + 297 + 297 = 614
// down, so each case is that base changed by its edit: three bars give 440 + 10 and 614 + 5, a 14
// gutter gives 454.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetSizeTest,
    ::testing::Values(
        SheetCase{"new 4 up of A4", [](Template&) {}, 440.0, 614.0},
        SheetCase{"2 up of A4", [](Template& t) { SetLayout(t, kLayout2Up); }, 440.0, 317.0},
        SheetCase{"each colour bar adds 5",
                  [](Template& t) { t.ColourLeft = t.ColourRight = t.ColourTop = true; }, 450.0,
                  619.0},
        SheetCase{"a gutter bar adds nothing but its gutter",
                  [](Template& t) { ChooseGutterBar(t, false, 1); }, 454.0, 614.0},
        SheetCase{"gutters between columns and rows",
                  [](Template& t) {
                    // Slot 1 is the gutter after the first column or row, giving 440 + 3.5 across
                    // and 614 + 7 down.
                    t.ColumnGutter[1] = 3.5;
                    t.RowGutter[1] = 7.0;
                    t.ColumnGutter[0] = t.RowGutter[0] = 99.0;  // slot 0 is no gutter
                  },
                  443.5, 621.0},
        SheetCase{"a quarter-turned position counts its depth across",
                  [](Template& t) {
                    // Turned a quarter, position 0 counts 297 across row 1 and 210 down column 1,
                    // so both ways come to 20 + 297 + 210 = 527.
                    Page(t, 0).Custom = true;
                    Page(t, 0).Rotation = 1;
                  },
                  527.0, 527.0},
        SheetCase{"only row 1 and column 1 are measured",
                  [](Template& t) {
                    // Position 3 is in neither row 1 nor column 1, so its 500 by 500 changes
                    // nothing.
                    Page(t, 3).Custom = true;
                    Page(t, 3).Width = 500.0;
                    Page(t, 3).Depth = 500.0;
                  },
                  440.0, 614.0},
        SheetCase{"margins",
                  [](Template& t) {
                    // The four margins replace the default 20 in each direction: 420 + 1 + 2 = 423
                    // and 594 + 3 + 4 = 601.
                    t.MarginLeft = 1.0;
                    t.MarginRight = 2.0;
                    t.MarginTop = 3.0;
                    t.MarginBottom = 4.0;
                  },
                  423.0, 601.0}));

TEST(ApplyDefaults, CustomPositionsKeepTheirValuesAndDiffersIsTakenFirst) {
  Template t = NewTemplate();
  Page(t, 1).Custom = true;
  Page(t, 1).ScaleX = 50.0;
  Page(t, 2).Width = 100.0;  // not custom: overwritten, but it differed
  t.Width = 148.0;
  t.Depth = 210.0;
  t.ScaleX = 90.0;
  t.CropY = 1.5;
  // Positions that are not custom take every default; custom position 1 keeps its scale 50 and its
  // width 210.
  ApplyDefaults(t);
  EXPECT_DOUBLE_EQ(Page(t, 0).Width, 148.0);
  EXPECT_DOUBLE_EQ(Page(t, 0).Depth, 210.0);
  EXPECT_DOUBLE_EQ(Page(t, 0).ScaleX, 90.0);
  EXPECT_DOUBLE_EQ(Page(t, 0).CropY, 1.5);
  EXPECT_TRUE(Page(t, 0).Differs) << "210 x 297 differed from 148 x 210 before the copy";
  EXPECT_DOUBLE_EQ(Page(t, 1).ScaleX, 50.0);
  EXPECT_DOUBLE_EQ(Page(t, 1).Width, 210.0);
  EXPECT_TRUE(Page(t, 1).Differs);
  // Position 0 now already equals the defaults, so Differs clears; custom position 1 still has 210
  // against the default 148 and stays different.
  ApplyDefaults(t);
  EXPECT_FALSE(Page(t, 0).Differs);
  EXPECT_TRUE(Page(t, 1).Differs);
}

TEST(ApplyDefaults, KeepsRotationsAndNames) {
  Template t = NewTemplate();
  Page(t, 0).Rotation = 3;
  Page(t, 0).Name = "a.eps";
  ApplyDefaults(t);
  EXPECT_EQ(Page(t, 0).Rotation, 3);
  EXPECT_EQ(Page(t, 0).Name, "a.eps");
}

TEST(ResetPositions, ClearsCustomRotationAndNameOfTheFirstCount) {
  Template t = NewTemplate();
  t.PageName = "xx";
  for (int p = 0; p < 3; ++p) {
    Page(t, p).Custom = true;
    Page(t, p).Rotation = 1;
    Page(t, p).Name = "own";
    Page(t, p).ScaleY = 10.0;
  }
  // Only the first two positions are reset: Custom off, rotation 0, name from PageName and scale
  // 100; position 2 keeps its own values.
  ResetPositions(t, 2);
  for (int p = 0; p < 2; ++p) {
    EXPECT_FALSE(Page(t, p).Custom);
    EXPECT_EQ(Page(t, p).Rotation, 0);
    EXPECT_EQ(Page(t, p).Name, "xx");
    EXPECT_DOUBLE_EQ(Page(t, p).ScaleY, 100.0);
  }
  EXPECT_TRUE(Page(t, 2).Custom);
  EXPECT_EQ(Page(t, 2).Name, "own");
  ResetPositions(t, 100000);  // bounded by the room for positions
  EXPECT_FALSE(Page(t, kMaxPages - 1).Custom);
}

TEST(ForceDefaults, OverwritesCustomSizesButKeepsRotationNameAndFlag) {
  Template t = NewTemplate();
  Page(t, 0).Custom = true;
  Page(t, 0).Width = 100.0;
  Page(t, 0).Depth = 100.0;
  Page(t, 0).Rotation = 1;
  Page(t, 0).Name = "cover.eps";
  t.Width = 200.0;
  // FORCE overwrites the sizes even of a custom position and then clears Differs, since the
  // position now equals the defaults.
  ForceDefaults(t);
  EXPECT_TRUE(Page(t, 0).Custom);
  EXPECT_EQ(Page(t, 0).Rotation, 1);
  EXPECT_EQ(Page(t, 0).Name, "cover.eps");
  EXPECT_DOUBLE_EQ(Page(t, 0).Width, 200.0);
  EXPECT_DOUBLE_EQ(Page(t, 0).Depth, 297.0);
  EXPECT_FALSE(Page(t, 0).Differs);
  // Row 1: the turned first position counts its depth (297) across.
  EXPECT_DOUBLE_EQ(t.SheetWidth, 20.0 + 297.0 + 200.0);
}

TEST(SetRowTurned, TurnsOnlyThePositionsThatAreNotCustom) {
  Template t = NewTemplate();
  Page(t, 3).Custom = true;
  Page(t, 3).Rotation = 1;
  // Rows are counted from 1 here but stored from 0, so row 2 is RowTurned[1]; in the 2 by 2 grid
  // it holds positions 2 and 3, and only position 2, not custom, gets rotation 2.
  SetRowTurned(t, 2, true);
  EXPECT_TRUE(t.RowTurned[1]);
  EXPECT_EQ(Page(t, 2).Rotation, 2);
  EXPECT_EQ(Page(t, 3).Rotation, 1);
  EXPECT_EQ(Page(t, 0).Rotation, 0);
  SetRowTurned(t, 2, false);
  EXPECT_EQ(Page(t, 2).Rotation, 0);
  SetRowTurned(t, 0, true);   // no such row
  SetRowTurned(t, 13, true);  // no such row
  EXPECT_FALSE(t.RowTurned[0]);
}

TEST(ChooseGutterBar, WidensANarrowGutterAndKeepsAWideOne) {
  Template t = NewTemplate();
  t.ColumnGutter[1] = 5.0;
  // A bar in column gutter 1 needs at least 14, so 5 is widened to 14 and the sheet grows from 440
  // to 454.
  ChooseGutterBar(t, false, 1);
  EXPECT_DOUBLE_EQ(t.ColumnGutter[1], 14.0);
  EXPECT_TRUE(t.ColourGutter);
  EXPECT_EQ(t.GutterBarInRow, 0);
  EXPECT_EQ(t.GutterBarIndex, 1);
  EXPECT_DOUBLE_EQ(t.SheetWidth, 454.0);

  t.RowGutter[1] = 20.0;
  // 20 is already wider than 14 and is kept; the bar now sits in row gutter 1.
  ChooseGutterBar(t, true, 1);
  EXPECT_DOUBLE_EQ(t.RowGutter[1], 20.0);
  EXPECT_EQ(t.GutterBarInRow, 1);
  ChooseGutterBar(t, true, 99);  // outside the slots: nothing is widened
  EXPECT_EQ(t.GutterBarIndex, 99);
}

TEST(SetLayout, EachChoiceGivesItsGrid) {
  struct Case {
    int layout;
    int rows;
    int cols;
  };
  const Case cases[] = {{kLayout2Up, 1, 2}, {kLayout3Up, 1, 3}, {kLayout4Up, 2, 2},
                        {kLayout6Up, 2, 3}, {kLayout8Up, 2, 4}, {kLayoutAdhoc, 1, 1}};
  for (const Case& c : cases) {
    Template t = NewTemplate();
    // Set before each layout so that SetLayout is seen to clear the turned row and the custom
    // flag.
    t.RowTurned[0] = true;
    Page(t, 0).Custom = true;
    SetLayout(t, c.layout);
    EXPECT_EQ(t.Layout, c.layout);
    EXPECT_EQ(t.NumRows, c.rows) << LayoutName(c.layout);
    EXPECT_EQ(t.NumCols, c.cols) << LayoutName(c.layout);
    EXPECT_EQ(t.NumPages, c.rows * c.cols);
    EXPECT_EQ(t.ShownRows, c.rows);
    EXPECT_EQ(t.ShownCols, c.cols);
    EXPECT_FALSE(t.RowTurned[0]);
    EXPECT_FALSE(Page(t, 0).Custom);
  }
}

TEST(SetGrid, LimitsRowsAndColumnsAndChoosesAdhoc) {
  Template t = NewTemplate();
  // Columns stop at 16 and rows at 12, with at least 1 of each: 3 by 20 becomes 3 by 16, 48
  // positions, and any explicit grid makes the layout Adhoc.
  SetGrid(t, 3, 20);
  EXPECT_EQ(t.NumRows, 3);
  EXPECT_EQ(t.NumCols, 16);
  EXPECT_EQ(t.NumPages, 48);
  EXPECT_EQ(t.Layout, kLayoutAdhoc);
  SetGrid(t, 0, -4);
  EXPECT_EQ(t.NumRows, 1);
  EXPECT_EQ(t.NumCols, 1);
  SetGrid(t, 40, 5);
  EXPECT_EQ(t.NumRows, 12);
}

TEST(SetGrid, TurnsEveryRowBackWithItsPositions) {
  Template t = NewTemplate();
  SetRowTurned(t, 1, true);
  SetRowTurned(t, 2, true);
  SetGrid(t, 3, 2);
  // SetGrid clears the turns of both rows, and the rotation 2 they gave the positions, before
  // laying out 3 by 2.
  for (int r = 0; r < kMaxRows; ++r) EXPECT_FALSE(t.RowTurned[static_cast<std::size_t>(r)]) << r;
  for (int p = 0; p < t.NumPages; ++p) EXPECT_EQ(Page(t, p).Rotation, 0) << p;
}

TEST(RebuildGrid, FixedLayoutsSetTheGridAdhocKeepsIt) {
  Template t = NewTemplate();
  t.Layout = kLayout8Up;
  t.NumRows = 5;
  // A fixed layout takes its own grid back, here 2 by 4 over the stale 5 rows; Adhoc and unknown
  // layouts keep rows and columns and only recount positions, 5 by 3 giving 15.
  RebuildGrid(t);
  EXPECT_EQ(t.NumRows, 2);
  EXPECT_EQ(t.NumCols, 4);
  t.Layout = kLayoutAdhoc;
  t.NumRows = 5;
  t.NumCols = 3;
  RebuildGrid(t);
  EXPECT_EQ(t.NumPages, 15);
  t.Layout = 77;  // unknown choices keep the grid too
  RebuildGrid(t);
  EXPECT_EQ(t.NumPages, 15);
}

TEST(SetSectionCount, FromOneCopiesBarsAndGripButNotTagsOrNames) {
  Template t = NewTemplate();
  Page(t, 0).Name = "1.eps";
  // This name must survive section 3 coming back into use.
  t.Sections[2].PageNames[1] = "kept.eps";  // from an earlier use of section 3
  t.ColourTop = true;
  t.ColourGutter = true;
  t.GutterBarIndex = 1;
  t.GripPos = kGripPosLeft;
  // Going up from one section copies the first section's bars, gutter bar and grip into the new
  // sections, but not its tag or its page names.
  SetSectionCount(t, 3);
  EXPECT_EQ(t.NumShts, 3);
  for (int s = 1; s < 3; ++s) {
    const TemplateSection& section = t.Sections[static_cast<std::size_t>(s)];
    EXPECT_TRUE(section.ColourTop);
    EXPECT_TRUE(section.ColourGutter);
    EXPECT_EQ(section.GutterBarIndex, 1);
    EXPECT_EQ(section.GripPos, kGripPosLeft);
    EXPECT_EQ(section.Tag, "");
    // Positions without a name in a section that comes into use name no file.
    EXPECT_EQ(section.PageNames[0], "mt");
  }
  EXPECT_EQ(t.Sections[2].PageNames[1], "kept.eps");
  t.ColourLeft = true;
  SetSectionCount(t, 4);  // from 3: nothing is copied
  EXPECT_FALSE(t.Sections[1].ColourLeft);
  EXPECT_FALSE(t.Sections[3].ColourTop);
  // Counts are clamped to the range 1 through kMaxSections.
  SetSectionCount(t, 30);
  EXPECT_EQ(t.NumShts, kMaxSections);
  SetSectionCount(t, 0);
  EXPECT_EQ(t.NumShts, 1);
}

TEST(SwitchSection, BackToTheFirstRestoresItExactly) {
  Template t = NewTemplate();
  SetSectionCount(t, 2);
  t.Tag = "Outer";
  t.ColourLeft = true;
  t.GripPos = kGripPosTop;
  Page(t, 0).Name = "1.eps";
  ComputeSheetSize(t);
  const Template before = t;

  // Switching stores the current tag, bars, grip and names in section 0 and loads section 1, whose
  // empty names read as mt; the sheet is measured again without the left bar, giving 440.
  SwitchSection(t, 0, 1);
  EXPECT_EQ(t.Tag, "");
  EXPECT_FALSE(t.ColourLeft);
  EXPECT_EQ(t.GripPos, kGripPosNone);
  EXPECT_EQ(Page(t, 0).Name, "mt");
  EXPECT_DOUBLE_EQ(t.SheetWidth, 440.0);
  t.Tag = "Inner";
  Page(t, 0).Name = "2.eps";

  // Going back restores section 0 as it was saved and keeps section 1's edits in its own slot.
  SwitchSection(t, 1, 0);
  EXPECT_EQ(t.Tag, "Outer");
  EXPECT_TRUE(t.ColourLeft);
  EXPECT_EQ(t.GripPos, kGripPosTop);
  EXPECT_EQ(Page(t, 0).Name, "1.eps");
  EXPECT_DOUBLE_EQ(t.SheetWidth, before.SheetWidth);
  EXPECT_EQ(t.Sections[1].Tag, "Inner");
  EXPECT_EQ(t.Sections[1].PageNames[0], "2.eps");
}

TEST(NewTemplate, HasTheDefaultsOfANewTemplate) {
  const Template t = NewTemplate();
  EXPECT_EQ(t.Tag, "Default");
  EXPECT_EQ(t.PageName, "mt");
  EXPECT_EQ(t.Layout, kLayout4Up);
  EXPECT_EQ(t.NumPages, 4);
  EXPECT_EQ(t.NumShts, 1);
  EXPECT_EQ(t.GripPos, kGripPosNone);
  EXPECT_DOUBLE_EQ(t.SheetWidth, 440.0);
  EXPECT_DOUBLE_EQ(t.SheetDepth, 614.0);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(t.Pages[static_cast<std::size_t>(p)].Name, "mt");
    EXPECT_EQ(t.Sections[0].PageNames[static_cast<std::size_t>(p)], "mt");
  }
  // Only section 0 is given the mt names; later sections start empty until SetSectionCount brings
  // them into use.
  EXPECT_EQ(t.Sections[1].PageNames[0], "");
}

TEST(PrepareForEditing, GivesPositionsThatAreNotCustomTheDefaultsAndPageName) {
  Template t = NewTemplate();
  t.PageName = "blank";
  t.Width = 148.0;
  t.Layout = kLayout2Up;
  Page(t, 1).Custom = true;
  Page(t, 1).Name = "p2";
  // 2-up gives two positions: position 0 takes width 148 and the page name, while custom position
  // 1 keeps its name and width 210 and is marked as differing, so the sheet is 20 + 148 + 210.
  PrepareForEditing(t);
  EXPECT_EQ(t.NumPages, 2);
  EXPECT_EQ(Page(t, 0).Name, "blank");
  EXPECT_DOUBLE_EQ(Page(t, 0).Width, 148.0);
  EXPECT_EQ(Page(t, 1).Name, "p2");
  EXPECT_DOUBLE_EQ(Page(t, 1).Width, 210.0);
  EXPECT_TRUE(Page(t, 1).Differs);
  EXPECT_DOUBLE_EQ(t.SheetWidth, 20.0 + 148.0 + 210.0);
}

}  // namespace
}  // namespace folvane
