// The Template editor's logic through its reactions, as the window's controls
// would call them: showing, the grid, sections, tools, numbering, gutters, drops,
// the page properties dialog, saving, imposing and closing.
#include "templates/template_editor.h"

#include <gtest/gtest.h>

#include "core/paths.h"
#include "editor_fixture.h"
#include "support/run_cli.h"
#include "templates/layout.h"

namespace folvane {
namespace {

using testing::Editing;
using testing::ReadFile;
using testing::WriteFile;
using testing::WritePage;
using Names = std::vector<std::string>;

// The tools as ints, the form ToolSelected takes.
constexpr int kAutoNumber = static_cast<int>(EditorTool::AutoNumber);
constexpr int kRotate = static_cast<int>(EditorTool::Rotate);
constexpr int kClearCustom = static_cast<int>(EditorTool::ClearCustom);
constexpr int kText = static_cast<int>(EditorTool::Text);
constexpr int kBlank = static_cast<int>(EditorTool::Blank);

/// The shipped sample Template, copied where the test may write.
std::string Sample(Editing& e) {
  // The test writes into its own copy of the sample, so saves and drops leave the shipped file as
  // it is.
  const std::string path = e.dir.File("book.imp");
  WriteFile(path, ReadFile(FOLVANE_SHARE "/samples/book.imp"));
  return path;
}

TEST(TemplateEditor, ShowsANewTemplateWhenThereIsNoSourcePath) {
  Editing e;
  // With no SourcePath in the settings, Show builds the default Template: 4 up, 2 × 2, every name
  // "mt".
  e.editor.Show();
  const EditorControls& c = e.editor.controls();
  EXPECT_EQ(e.editor.caption(), "NEW");
  EXPECT_TRUE(e.editor.ready());
  EXPECT_FALSE(e.editor.modified());
  EXPECT_EQ(c.layout, kLayout4Up);
  // The rows and columns boxes are enabled only for the ad hoc layout; a fixed layout sets rows
  // and columns itself.
  EXPECT_FALSE(c.rows_cols_enabled);
  const std::pair<EditorBox, const char*> boxes[] = {
      {EditorBox::TAG, "Default"},   {EditorBox::NumRows, "2"},    {EditorBox::NumCols, "2"},
      {EditorBox::NumShts, "1"},     {EditorBox::ScaleX, "100.00"}, {EditorBox::Width, "210.00"},
      {EditorBox::Depth, "297.00"},  {EditorBox::CropX, "  0.00"},  {EditorBox::PageName, "mt"},
      {EditorBox::IncrStart, "1"},   {EditorBox::HoldNum, "1"},     {EditorBox::AutoN, "#%d"}};
  for (const auto& [box, text] : boxes) {
    EXPECT_EQ(c.box(box), text) << TemplateEditor::kBoxNames[static_cast<std::size_t>(box)];
  }
  // List entries and sig_n are padded: one section gives " 1 of 1" and "  1  ".
  EXPECT_EQ(c.sections, Names{" 1 of 1"});
  EXPECT_EQ(c.sig_n, "  1  ");
  EXPECT_EQ(c.grip_pos, kGripPosNone);
  // Text is the tool selected; the numbering group shows only for Auto Number.
  EXPECT_EQ(c.tool, kText);
  EXPECT_FALSE(c.numbering_visible);
  EXPECT_FALSE(c.impose_visible);  // no job setup in this program
  EXPECT_EQ(e.editor.cursor(), EditorCursor::Normal);
  EXPECT_EQ(e.Names(), (Names{"mt", "mt", "mt", "mt"}));
  EXPECT_EQ(e.editor.Grid().sheet_width, " 440.0 mm");
}

TEST(TemplateEditor, ShowsTheSampleTemplateWithItsSectionsBarsGripAndNames) {
  Editing e;
  e.settings.SourcePath = Sample(e);
  // Showing the sample reads the file, and the file's folder becomes the page folder.
  e.editor.Show();
  const EditorControls& c = e.editor.controls();
  EXPECT_EQ(e.editor.caption(), e.settings.SourcePath);
  EXPECT_EQ(e.editor.page_folder(), e.dir.path());
  EXPECT_EQ(c.box(EditorBox::TAG), "Outer");
  EXPECT_TRUE(c.colour_top);
  EXPECT_EQ(c.grip_pos, kGripPosBottom);
  EXPECT_EQ(c.sections, (Names{" 1 of 2", " 2 of 2"}));
  EXPECT_EQ(e.Names(), (Names{"page01.eps", "page04.eps", "page05.eps", "page08.eps"}));
  EXPECT_EQ(e.page(0).Rotation, 2);
  // The first position is turned twice and is custom, so its picture kind is 2 × 3 + 1 = 7.
  EXPECT_EQ(e.editor.Grid().cells[0].picture_kind, 2 * 3 + 1);
  EXPECT_FALSE(e.editor.modified());

  // A file that cannot be read is told and shows the defaults.
  e.settings.SourcePath = e.dir.File("missing.imp");
  e.editor.Show();
  ASSERT_EQ(e.d.op.messages.size(), 1u);
  EXPECT_EQ(e.d.op.messages[0].text, "ERROR - Opening File - " + e.dir.File("missing.imp"));
  // After a failed read the caption is "New", not the "NEW" shown when there is no source path at
  // all.
  EXPECT_EQ(e.editor.caption(), "New");
  EXPECT_EQ(e.editor.controls().box(EditorBox::TAG), "Default");
}

TEST(TemplateEditor, AdhocRowsAndColumnsAreLimitedAndWrittenBack) {
  Editing e;
  e.editor.Show();
  // Ad hoc starts at 1 × 1 with one page; a layout change by itself leaves the Template
  // unmodified.
  e.editor.LayoutSelected(kLayoutAdhoc);
  EXPECT_TRUE(e.editor.controls().rows_cols_enabled);
  EXPECT_EQ(e.editor.controls().box(EditorBox::NumRows), "1");
  EXPECT_EQ(e.editor.controls().box(EditorBox::NumCols), "1");
  EXPECT_EQ(e.editor.tmpl().NumPages, 1);
  EXPECT_FALSE(e.editor.modified());  // a layout change alone

  const struct {
    EditorBox box;
    const char* typed;
    int rows, cols;
    const char* shown;
  } cases[] = {{EditorBox::NumCols, "20", 1, 16, "16"},
               {EditorBox::NumRows, "0", 1, 16, "1"},
               {EditorBox::NumRows, "12", 12, 16, "12"},
               {EditorBox::NumCols, "3.6", 12, 4, "4"},
               {EditorBox::NumRows, "many", 1, 4, "1"}};
  // Each case starts from the grid the one before left: 20 columns clamp to 16, 0 rows to 1, 3.6
  // columns round to 4, text that is no number gives 1, and the box shows the value taken.
  for (const auto& c : cases) {
    e.Type(c.box, c.typed);
    EXPECT_EQ(e.editor.tmpl().NumRows, c.rows) << c.typed;
    EXPECT_EQ(e.editor.tmpl().NumCols, c.cols) << c.typed;
    EXPECT_EQ(e.editor.controls().box(c.box), c.shown) << c.typed;
    EXPECT_EQ(e.editor.tmpl().Layout, kLayoutAdhoc);
  }
  EXPECT_TRUE(e.editor.modified());

  // Passing through a box without typing keeps the grid and its names.
  e.editor.NameBoxEdited(0, "kept");
  e.editor.NameBoxLeft(0);
  // Leaving the columns box with nothing typed does not rebuild the grid, so the name left in
  // position 0 survives.
  e.editor.BoxLeft(EditorBox::NumCols);
  EXPECT_EQ(e.page(0).Name, "kept");

  // A fixed layout disables the boxes and shows its grid.
  e.editor.LayoutSelected(kLayout6Up);
  EXPECT_FALSE(e.editor.controls().rows_cols_enabled);
  // 6 up shows 3 columns, and typing into the disabled box changes nothing.
  EXPECT_EQ(e.editor.controls().box(EditorBox::NumCols), "3");
  e.Type(EditorBox::NumCols, "5");  // disabled: nothing
  EXPECT_EQ(e.editor.tmpl().NumCols, 3);
}

TEST(TemplateEditor, SixteenColumnsOrTwelveRowsShowAtHalfSize) {
  Editing e;
  e.editor.Show();
  e.editor.LayoutSelected(kLayoutAdhoc);
  e.Type(EditorBox::NumCols, "16");
  EXPECT_DOUBLE_EQ(e.editor.Grid().zoom, 0.5);
  e.Type(EditorBox::NumCols, "1");
  e.Type(EditorBox::NumRows, "12");
  EXPECT_DOUBLE_EQ(e.editor.Grid().zoom, 0.5);
  EXPECT_EQ(e.editor.Grid().row_boxes[0].caption, "R");
}

TEST(TemplateEditor, SwitchingSectionsRestoresEachSectionExactly) {
  Editing e;
  e.editor.Show();
  // Two sections; the edits that follow all land in section 1, the one shown.
  e.Type(EditorBox::NumShts, "2");
  e.editor.BoxEdited(EditorBox::TAG, "Outer");
  e.editor.ColourBarClick(ColourBar::Left, true);
  e.editor.GripPosClick(kGripPosTop);
  e.editor.NameBoxEdited(1, "2.eps");
  e.editor.NameBoxLeft(1);
  const Template before = e.editor.tmpl();
  const EditorControls shown = e.editor.controls();

  // Moving on stores section 1 and shows section 2, with an empty tag, no bars and default names.
  e.editor.NextClick();
  EXPECT_EQ(e.editor.current_section(), 1);
  EXPECT_EQ(e.editor.controls().sig_n, "  2  ");
  EXPECT_EQ(e.editor.controls().section_index, 1);
  EXPECT_EQ(e.editor.controls().box(EditorBox::TAG), "");
  EXPECT_FALSE(e.editor.controls().colour_left);  // 2 sections before the bar
  EXPECT_EQ(e.Names(), (Names{"mt", "mt", "mt", "mt"}));
  e.editor.BoxEdited(EditorBox::TAG, "Inner");
  e.editor.NextClick();  // not beyond the last
  EXPECT_EQ(e.editor.current_section(), 1);

  // Going back through the list restores the tag, the left bar, the grip and the name left in
  // position 1.
  e.editor.SectionSelected(0);
  EXPECT_EQ(e.editor.controls().box(EditorBox::TAG), "Outer");
  EXPECT_TRUE(e.editor.controls().colour_left);
  EXPECT_EQ(e.editor.controls().grip_pos, kGripPosTop);
  EXPECT_EQ(e.Names(), (Names{"mt", "2.eps", "mt", "mt"}));
  Template back = e.editor.tmpl();
  back.Sections[0] = before.Sections[0];  // stored on the way out
  back.Sections[1] = before.Sections[1];
  // With the stored sections copied in, the rest equals the Template from before the switch, so
  // switching changes nothing else; leaving section 2 stored its tag "Inner".
  EXPECT_EQ(back, before);
  EXPECT_EQ(e.editor.tmpl().Sections[1].Tag, "Inner");
  e.editor.PrevClick();  // not below the first
  EXPECT_EQ(e.editor.current_section(), 0);
  EXPECT_EQ(e.editor.controls().sections, shown.sections);
}

TEST(TemplateEditor, RaisingTheSectionCountFromOneCopiesBarsAndGripOnly) {
  Editing e;
  e.editor.Show();
  e.editor.BoxEdited(EditorBox::TAG, "Outer");
  e.editor.ColourBarClick(ColourBar::Top, true);
  e.editor.GripPosClick(kGripPosRight);
  e.editor.NameBoxEdited(0, "1.eps");
  e.editor.NameBoxLeft(0);
  // Raising 1 to 3 copies section 1's bars and grip into the new sections but gives them an empty
  // tag and default names.
  e.Type(EditorBox::NumShts, "3");
  EXPECT_EQ(e.editor.controls().sections, (Names{" 1 of 3", " 2 of 3", " 3 of 3"}));
  for (int s = 1; s < 3; ++s) {
    const TemplateSection& section = e.editor.tmpl().Sections[static_cast<std::size_t>(s)];
    EXPECT_TRUE(section.ColourTop);
    EXPECT_EQ(section.GripPos, kGripPosRight);
    EXPECT_EQ(section.Tag, "");
    EXPECT_EQ(section.PageNames[0], "mt");  // not section 1's name
  }

  // From 2 to 3 nothing is copied; 40 is limited to 24, shown as "24".
  Editing f;
  f.editor.Show();
  f.Type(EditorBox::NumShts, "2");
  f.editor.ColourBarClick(ColourBar::Right, true);
  f.Type(EditorBox::NumShts, "3");
  EXPECT_FALSE(f.editor.tmpl().Sections[2].ColourRight);
  // The count is clamped to 1..24 and the box shows the clamped value: 40 gives 24, −2 gives 1.
  f.Type(EditorBox::NumShts, "40");
  EXPECT_EQ(f.editor.tmpl().NumShts, 24);
  EXPECT_EQ(f.editor.controls().box(EditorBox::NumShts), "24");
  f.Type(EditorBox::NumShts, "-2");
  EXPECT_EQ(f.editor.tmpl().NumShts, 1);

  // A count typed while section 2 shows: the list and the section shown go back
  // to section 1 together.
  f.Type(EditorBox::NumShts, "3");
  f.editor.SectionSelected(2);
  // Lowering the count while section 3 shows sends both the list and the shown section back to the
  // first, so the two agree.
  f.Type(EditorBox::NumShts, "2");
  EXPECT_EQ(f.editor.current_section(), 0);
  EXPECT_EQ(f.editor.controls().section_index, 0);
}

TEST(TemplateEditor, AutoNumberGivesNumbersInPairsAndHeld) {
  Editing e;
  e.editor.Show();
  // 8 up holds 8 positions, numbered row by row.
  e.editor.LayoutSelected(kLayout8Up);
  e.Numbering("#%d", "1", true);
  EXPECT_TRUE(e.editor.controls().numbering_visible);
  EXPECT_EQ(e.editor.cursor(), EditorCursor::Increment);
  for (int p = 0; p < 8; ++p) e.editor.PictureClick(p, false);
  // Paired numbering alternates from both ends of 1..8: positions 0 and 1 get 1 and 8, positions 2
  // and 3 get 2 and 7, and so on; each numbered position becomes custom.
  EXPECT_EQ(e.Names(), (Names{"#1", "#8", "#2", "#7", "#3", "#6", "#4", "#5"}));
  EXPECT_TRUE(e.page(7).Custom);
  EXPECT_TRUE(e.editor.modified());

  // A hold of 2 uses each number twice, and the printf-style %02d turns 9 into "Page 09".
  e.editor.BoxEdited(EditorBox::HoldNum, "2");
  e.Numbering("Page %02d", "9", false);
  std::vector<EditorCursor> cursors;
  for (int p = 0; p < 4; ++p) {
    e.editor.PictureClick(p, false);
    cursors.push_back(e.editor.cursor());
  }
  const Names names = e.Names();
  EXPECT_EQ(Names(names.begin(), names.begin() + 4),
            (Names{"Page 09", "Page 09", "Page 10", "Page 10"}));
  // The cursor shows Hold while the current number has a use left and Increment once the next
  // click moves on.
  EXPECT_EQ(cursors, (std::vector<EditorCursor>{EditorCursor::Hold, EditorCursor::Increment,
                                                EditorCursor::Hold, EditorCursor::Increment}));

  // Another tool hides the numbering group.
  e.editor.ToolSelected(kText);
  EXPECT_FALSE(e.editor.controls().numbering_visible);
}

TEST(TemplateEditor, ABadNumberingPatternIsRefusedAndNeverUsed) {
  Editing e;
  e.editor.Show();
  // %s is no integer conversion, so the pattern is refused with a message titled Auto Number.
  e.Numbering("#%s", "1", false);
  ASSERT_EQ(e.d.op.messages.size(), 1u);
  EXPECT_EQ(e.d.op.messages[0].title, "Auto Number");
  EXPECT_FALSE(e.editor.pattern());
  EXPECT_TRUE(e.editor.controls().numbering_visible);  // so the pattern can be mended
  // A click with no accepted pattern names nothing, leaves the position not custom and tells the
  // user again, a second message.
  e.editor.PictureClick(0, false);
  EXPECT_EQ(e.page(0).Name, "mt");
  EXPECT_FALSE(e.page(0).Custom);
  EXPECT_EQ(e.d.op.messages.size(), 2u);

  // A quote would break the file; a mended pattern is taken when left.
  e.Type(EditorBox::AutoN, "\"%d\"");
  EXPECT_FALSE(e.editor.pattern());
  // The pattern is checked when its box is left; p%d.eps is accepted, and the next click gives
  // position 0 the start number, p1.eps.
  e.Type(EditorBox::AutoN, "p%d.eps");
  ASSERT_TRUE(e.editor.pattern());
  EXPECT_EQ(e.editor.cursor(), EditorCursor::Increment);
  e.editor.PictureClick(0, false);
  EXPECT_EQ(e.page(0).Name, "p1.eps");
}

TEST(TemplateEditor, TheToolsActOnTheClickedPosition) {
  Editing e;
  e.editor.Show();
  e.editor.ToolSelected(kRotate);
  EXPECT_EQ(e.editor.cursor(), EditorCursor::Rotate);
  // Each Rotate click turns a position one step further and makes it custom: two clicks give
  // rotation 2.
  e.editor.PictureClick(1, false);
  e.editor.PictureClick(1, false);
  EXPECT_EQ(e.page(1).Rotation, 2);
  EXPECT_TRUE(e.page(1).Custom);

  e.editor.ToolSelected(kBlank);
  EXPECT_EQ(e.editor.cursor(), EditorCursor::Blank);
  // Blank names the position BLANK and makes it custom.
  e.editor.PictureClick(2, false);
  EXPECT_EQ(e.page(2).Name, "BLANK");
  EXPECT_TRUE(e.page(2).Custom);

  // A default width of 200 is typed first, so the cleared position can be seen taking the defaults
  // back.
  e.Type(EditorBox::Width, "200");
  e.editor.ToolSelected(kClearCustom);
  EXPECT_EQ(e.editor.cursor(), EditorCursor::Erase);
  // Clear Custom removes the custom mark, undoes the rotation and gives the position the defaults,
  // width 200 among them.
  e.editor.PictureClick(1, false);
  EXPECT_FALSE(e.page(1).Custom);
  EXPECT_EQ(e.page(1).Rotation, 0);
  EXPECT_EQ(e.page(1).Width, 200.0);

  // The Text tool: the typed name makes the position custom when the box is left.
  e.editor.ToolSelected(kText);
  e.editor.NameBoxEdited(3, "cover.eps");
  e.editor.NameBoxLeft(3);
  EXPECT_EQ(e.page(3).Name, "cover.eps");
  EXPECT_TRUE(e.page(3).Custom);

  // A column button turns every position of the column; a row box turns the
  // row's positions that are not custom.
  e.editor.ColumnButtonClick(1);
  // Positions go row by row, so column 1 of the 2 × 2 grid holds positions 0 and 2, and its button
  // turns both.
  EXPECT_EQ(e.page(0).Rotation, 1);
  EXPECT_EQ(e.page(2).Rotation, 1);
  // Row 2 holds positions 2 and 3, both custom by now, so neither turns; the row's flag
  // RowTurned[1] and its box are still set.
  e.editor.RowBoxClick(2, true);
  EXPECT_EQ(e.page(2).Rotation, 1);  // custom now
  EXPECT_EQ(e.page(3).Rotation, 0);  // custom too
  EXPECT_TRUE(e.editor.tmpl().RowTurned[1]);
  EXPECT_TRUE(e.editor.Grid().row_boxes[1].checked);
}

TEST(TemplateEditor, DefaultsReachThePositionsThatAreNotCustom) {
  Editing e;
  e.editor.Show();
  e.editor.NameBoxEdited(0, "own.eps");
  e.editor.NameBoxLeft(0);
  // Default boxes take effect as they are typed: position 1, not custom, takes scale 95, depth
  // 280.5 and the name "empty", while custom position 0 keeps its depth of 297.
  e.editor.BoxEdited(EditorBox::ScaleX, "95");
  e.Type(EditorBox::Depth, "280.5");
  e.editor.BoxEdited(EditorBox::PageName, "empty");
  // The depth box, once left, shows two decimals.
  EXPECT_EQ(e.editor.controls().box(EditorBox::Depth), "280.50");
  EXPECT_EQ(e.page(1).ScaleX, 95.0);
  EXPECT_EQ(e.page(1).Depth, 280.5);
  EXPECT_EQ(e.page(1).Name, "empty");
  EXPECT_EQ(e.page(0).Name, "own.eps");
  EXPECT_EQ(e.page(0).Depth, 297.0);
  EXPECT_EQ(e.editor.Grid().cells[0].colour, NameBoxColour::Red);  // custom, size differs
  // 597.5 is that column's 577.5 plus the two 10 mm margins.
  EXPECT_EQ(e.editor.Grid().sheet_depth, " 597.5 mm");  // column 1: 297 + 280.5

  // FORCE gives every position the defaults and keeps names and flags.
  e.editor.ForceClick();
  // FORCE overwrites position 0's depth despite its custom mark but leaves its name and the mark
  // itself.
  EXPECT_EQ(e.page(0).Depth, 280.5);
  EXPECT_TRUE(e.page(0).Custom);
  EXPECT_EQ(e.page(0).Name, "own.eps");
}

TEST(TemplateEditor, GutterAndMarginBoxes) {
  Editing e;
  e.editor.Show();
  const GutterRef column{GutterKind::Column, 1};
  e.TypeGutter(column, "5");
  e.TypeGutter({GutterKind::Row, 1}, "3");
  e.TypeGutter({GutterKind::MarginRight, 0}, "12");
  e.TypeGutter({GutterKind::MarginBottom, 0}, "8");
  // t is a reference to the editor's Template, so the checks below see what later clicks change.
  const Template& t = e.editor.tmpl();
  EXPECT_EQ(t.ColumnGutter[1], 5.0);
  // The right margin box sets both side margins, and the bottom box sets the top and bottom ones.
  EXPECT_EQ(t.MarginLeft, 12.0);
  EXPECT_EQ(t.MarginRight, 12.0);
  EXPECT_EQ(t.MarginTop, 8.0);
  EXPECT_EQ(t.MarginBottom, 8.0);
  // 449 is two 12 mm margins, two 210 mm columns and the 5 mm gutter; 613 is two 8 mm margins, two
  // 297 mm rows and the 3 mm row gutter.
  EXPECT_DOUBLE_EQ(t.SheetWidth, 24 + 420 + 5);
  EXPECT_DOUBLE_EQ(t.SheetDepth, 16 + 594 + 3);

  // The gutter bar: tick Gutter, read the message, click the 5 mm gutter.
  e.editor.ColourBarClick(ColourBar::Gutter, true);
  // Ticking Gutter shows this message and starts choosing, which marks the gutter boxes.
  ASSERT_EQ(e.d.op.messages.size(), 1u);
  EXPECT_EQ(e.d.op.messages[0].text, "Select the Required Gutter Dialog after closing this message");
  EXPECT_TRUE(e.editor.gutter_selection());
  EXPECT_EQ(e.editor.Grid().gutters[0].mark, GutterMark::Choosing);
  e.editor.GutterBoxClick({GutterKind::MarginRight, 0});  // no gutter: still choosing
  EXPECT_TRUE(e.editor.gutter_selection());
  // Choosing column gutter 1 ends the selection and widens its 5 mm to 14 mm; GutterBarInRow 0
  // means a column gutter.
  e.editor.GutterBoxClick(column);
  EXPECT_FALSE(e.editor.gutter_selection());
  EXPECT_EQ(t.ColumnGutter[1], 14.0);
  EXPECT_EQ(e.editor.Grid().gutters[0].text, "14");
  EXPECT_EQ(e.editor.Grid().gutters[0].mark, GutterMark::HoldsBar);
  EXPECT_TRUE(t.ColourGutter);
  EXPECT_EQ(t.GutterBarInRow, 0);
  EXPECT_EQ(t.GutterBarIndex, 1);
  EXPECT_TRUE(e.editor.controls().colour_gutter);
  e.editor.GutterBoxClick({GutterKind::Row, 1});  // selection is over
  EXPECT_EQ(t.GutterBarInRow, 0);

  // A wider gutter keeps its width and its text.
  e.TypeGutter({GutterKind::Row, 1}, "20");
  e.editor.ColourBarClick(ColourBar::Gutter, true);
  // A 20 mm gutter is already wider than 14, so choosing it keeps 20.
  e.editor.GutterBoxClick({GutterKind::Row, 1});
  EXPECT_EQ(t.RowGutter[1], 20.0);
  EXPECT_EQ(t.GutterBarInRow, 1);
  EXPECT_EQ(e.editor.Grid().gutters[2].text, "20");

  // Unticking Gutter clears the flag and the gutter's mark.
  e.editor.ColourBarClick(ColourBar::Gutter, false);
  EXPECT_FALSE(t.ColourGutter);
  EXPECT_EQ(e.editor.Grid().gutters[2].mark, GutterMark::Normal);
}

TEST(TemplateEditor, TheCloseQuestionFollowsCancelOkAndTheAnswer) {
  // Each case runs on a fresh editor: modify types a tag, cancel_button presses Cancel instead of
  // OK, answers scripts the save question, and saved checks for the file the save dialog returns.
  const struct {
    const char* what;
    bool modify;
    bool cancel_button;
    std::vector<Answer> answers;
    bool closes;
    std::size_t questions;
    bool saved;
  } cases[] = {
      {"unmodified OK", false, false, {}, true, 0, false},
      {"modified Cancel button", true, true, {}, true, 0, false},
      {"modified OK, No", true, false, {Answer::No}, true, 1, false},
      {"modified OK, Cancel", true, false, {Answer::Cancel}, false, 1, false},
      {"modified OK, Yes", true, false, {Answer::Yes}, true, 1, true},
  };
  // The Cancel button closes even a modified Template without asking; after OK a modified Template
  // asks the save question, closing on Yes (after saving) or No and staying open on Cancel.
  for (const auto& c : cases) {
    Editing e;
    e.d.save.answer = e.dir.File("saved.imp");
    e.editor.Show();
    if (c.modify) e.editor.BoxEdited(EditorBox::TAG, "Changed");
    if (c.cancel_button) {
      e.editor.CancelClick();
    } else {
      e.editor.OKClick();
    }
    // Answers are scripted after the click, so they go to the question CloseQuery asks.
    e.d.op.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(e.editor.CloseQuery(), c.closes) << c.what;
    EXPECT_EQ(e.d.op.messages.size(), c.questions) << c.what;
    if (c.questions > 0) {
      EXPECT_EQ(e.d.op.messages[0], TemplateEditor::SaveQuestion());
    }
    EXPECT_EQ(FileExists(e.dir.File("saved.imp")), c.saved) << c.what;
  }
}

TEST(TemplateEditor, SaveWritesSectionOneFirstAndTheNameBecomesTheCaption) {
  Editing e;
  e.editor.Show();
  e.Type(EditorBox::NumShts, "2");
  // Section 2 is the one shown when saving.
  e.editor.SectionSelected(1);
  e.editor.BoxEdited(EditorBox::TAG, "Back");
  e.d.save.answer = e.dir.File("two.imp");
  // Saving shows section 1 again, clears modified and makes the chosen path both the caption and
  // SourcePath.
  e.editor.SaveClick();
  ASSERT_EQ(e.d.save.requests.size(), 1u);
  EXPECT_EQ(e.d.save.requests[0].filter, "Folvane Files|*.imp|All Files|*.*");
  EXPECT_FALSE(e.editor.modified());
  EXPECT_EQ(e.editor.current_section(), 0);
  EXPECT_EQ(e.editor.caption(), e.dir.File("two.imp"));
  EXPECT_EQ(e.settings.SourcePath, e.dir.File("two.imp"));
  const std::string text = ReadFile(e.dir.File("two.imp"));
  // The file starts with the version line and CRLF, then section 1's tag "Default", although
  // section 2 was showing; section 2 starts at a line "% Back 2".
  EXPECT_EQ(text.substr(0, 22), "VexoV6.0\r\n/ \"Default\" ");
  EXPECT_NE(text.find("% Back 2\r\n"), std::string::npos);

  // Reopened, the Template shows as saved.
  e.editor.Show();
  // Show rereads SourcePath, now the saved file.
  EXPECT_EQ(e.editor.tmpl().Sections[1].Tag, "Back");
  EXPECT_EQ(e.editor.controls().sections.size(), 2u);

  // A cancelled save dialog writes nothing and the Template stays modified.
  e.editor.BoxEdited(EditorBox::TAG, "Again");
  // A cancelled save dialog leaves the Template modified.
  e.d.save.cancel = true;
  e.editor.SaveClick();
  EXPECT_TRUE(e.editor.modified());
}

TEST(TemplateEditor, ImposeSavesFirstThenHandsOverToJobSetup) {
  // Records SourcePath each time job setup is shown, so the test sees which file it was handed.
  struct Setup final : JobSetupDialog {
    void ShowModal() override { shown.push_back(settings->SourcePath); }
    JobSettings* settings = nullptr;
    std::vector<std::string> shown;
  } setup;
  Editing e;
  setup.settings = &e.settings;
  // Built with a job setup dialog, the editor shows Impose.
  TemplateEditor editor(
      TemplateEditorServices{e.d.dialogs, e.settings, e.help, e.properties, e.boxes, &setup});
  editor.Show();
  EXPECT_TRUE(editor.controls().impose_visible);
  editor.BoxEdited(EditorBox::TAG, "Job");
  e.d.save.answer = e.dir.File("job.imp");
  // A modified Template is first announced with an information message and saved; job setup then
  // sees the saved path in SourcePath.
  editor.ImposeClick();
  ASSERT_EQ(e.d.op.messages.size(), 1u);
  EXPECT_EQ(e.d.op.messages[0], (Message{"This Template needs to be saved before Imposing",
                                         "Impose", Icon::Information, Buttons::Ok}));
  EXPECT_EQ(setup.shown, std::vector<std::string>{e.dir.File("job.imp")});
  EXPECT_FALSE(editor.modified());
  // Saved already: straight to job setup.
  editor.ImposeClick();
  EXPECT_EQ(setup.shown.size(), 2u);
  EXPECT_EQ(e.d.op.messages.size(), 1u);
}

TEST(TemplateEditor, ADroppedTemplateOpensAtOnceAndPageFilesNameThePositionDroppedOn) {
  Editing e;
  e.editor.Show();
  e.editor.BoxEdited(EditorBox::TAG, "Unsaved");
  const std::string sample = Sample(e);
  // A dropped Template file opens at once, whatever the drop point.
  e.editor.DropFiles({sample}, 0, 0);
  EXPECT_TRUE(e.d.op.messages.empty());  // no question about the unsaved change
  EXPECT_EQ(e.editor.caption(), sample);
  EXPECT_EQ(e.editor.controls().box(EditorBox::TAG), "Outer");

  testing::TempDir pages;
  for (const char* name : {"a.eps", "b.eps", "c.eps"}) WritePage(pages.File(name), 595, 842);
  const GridCell cell = e.editor.Grid().cells[3];
  const int x = cell.picture.x + 10, y = cell.picture.y + 10;
  // Dropped on position 3's picture, the first file of the list names the position and is
  // remembered; SourcePath keeps its name but moves to the dropped files' folder.
  e.editor.DropFiles({pages.File("b.eps"), pages.File("a.eps"), pages.File("c.eps")}, x, y);
  EXPECT_EQ(e.page(3).Name, "b.eps");
  EXPECT_TRUE(e.page(3).Custom);
  EXPECT_EQ(e.editor.last_dropped_file(), pages.File("b.eps"));
  EXPECT_EQ(e.settings.SourcePath, pages.path() + "/book.imp");
  EXPECT_EQ(e.editor.page_folder(), pages.path());
  EXPECT_TRUE(e.editor.modified());

  // On the picture's edge or beside it: nothing.
  e.editor.DropFiles({pages.File("c.eps")}, cell.picture.x, y);
  EXPECT_EQ(e.page(3).Name, "b.eps");

  // Shift-click gives the last dropped file to another position.
  e.editor.PictureClick(0, true);
  EXPECT_EQ(e.page(0).Name, "b.eps");
  EXPECT_TRUE(e.page(0).Custom);
  // New keeps the remembered file.
  e.editor.NewClick();
  e.editor.PictureClick(1, true);  // no new drop needed: the file is remembered
  EXPECT_EQ(e.page(1).Name, "b.eps");
}

TEST(TemplateEditor, CentrePageCentresOnTheFirstPositionsFile) {
  Editing e;
  e.editor.Show();
  WritePage(e.dir.File("letter.eps"), 612, 792);
  const GridCell cell = e.editor.Grid().cells[0];
  // The file lands on position 0 and makes it custom; CentreClick works from that position's file.
  e.editor.DropFiles({e.dir.File("letter.eps")}, cell.picture.x + 5, cell.picture.y + 5);
  e.editor.CentreClick();
  EXPECT_TRUE(e.d.op.messages.empty());  // both portrait: no question
  // The crops are half the file size less the default 210 × 297: 612 × 792 points is 215.9 × 279.4
  // mm, giving (215.9 − 210) / 2 = 2.95 and (279.4 − 297) / 2 = −8.80.
  EXPECT_EQ(e.editor.controls().box(EditorBox::CropX), " 2.95");
  EXPECT_EQ(e.editor.controls().box(EditorBox::CropY), "-8.80");
  // Position 3 is not custom and takes the new defaults.
  EXPECT_DOUBLE_EQ(e.page(3).CropX, 2.95);
  EXPECT_DOUBLE_EQ(e.page(0).CropY, -8.80);  // FORCE reaches the custom one too
}

TEST(TemplateEditor, ThePagePropertiesDialogEditsThePositionItShows) {
  Editing e;
  e.editor.Show();
  e.editor.ToolSelected(kRotate);
  e.editor.PictureDoubleClick(2);  // only with the Text tool
  EXPECT_FALSE(e.properties.open());
  e.editor.ToolSelected(kText);
  // The name is typed but not left; the dialog's caption shows it, so the double-click takes the
  // typed text.
  e.editor.NameBoxEdited(2, "cover");
  e.editor.PictureDoubleClick(2);
  ASSERT_TRUE(e.properties.visible());
  EXPECT_EQ(e.properties.index(), 2);
  EXPECT_EQ(e.properties.caption(), "Page Properties - cover");
  EXPECT_EQ(e.properties.folder(), e.editor.page_folder());
  // The position the dialog shows is highlighted in the grid, and no other is.
  EXPECT_TRUE(e.editor.Grid().cells[2].highlighted);
  EXPECT_FALSE(e.editor.Grid().cells[1].highlighted);

  // Notices 1 to 7: each box left goes into the position, with Keep Custom.
  const struct {
    PageProperties::Box box;
    const char* typed;
    double TemplatePage::*field;
    double value;
  } cases[] = {{PageProperties::PScaleX, "90", &TemplatePage::ScaleX, 90},
               {PageProperties::PScaleY, "95", &TemplatePage::ScaleY, 95},
               {PageProperties::PWidth, "148.5", &TemplatePage::Width, 148.5},
               {PageProperties::PDepth, "210", &TemplatePage::Depth, 210},
               {PageProperties::PCropX, "-1.5", &TemplatePage::CropX, -1.5},
               {PageProperties::PCropY, "2", &TemplatePage::CropY, 2}};
  // Each case reads and checks the field its box writes through a pointer to a TemplatePage
  // member.
  for (const auto& c : cases) {
    const double before = e.page(2).*c.field;
    e.properties.BoxEdited(c.box, c.typed);
    EXPECT_DOUBLE_EQ(e.page(2).*c.field, before) << "taken only when the box is left";
    e.properties.BoxLeft(c.box);
    EXPECT_DOUBLE_EQ(e.page(2).*c.field, c.value) << c.typed;
    EXPECT_TRUE(e.page(2).Custom) << c.typed;
  }
  e.properties.BoxEdited(PageProperties::PPageName, "inside.eps");
  e.properties.BoxLeft(PageProperties::PPageName);
  EXPECT_EQ(e.page(2).Name, "inside.eps");
  // The name reaches the grid's cell as well.
  EXPECT_EQ(e.editor.Grid().cells[2].name, "inside.eps");
  EXPECT_TRUE(e.editor.modified());

  // 8: the rotation ticks Keep Custom; 9: Keep Custom off; OK (10) takes all.
  e.properties.RotateClick(2);
  EXPECT_EQ(e.page(2).Rotation, 2);
  // Rotating made the position custom; KeepCustomClick(false) clears the mark at once.
  e.properties.KeepCustomClick(false);
  EXPECT_FALSE(e.page(2).Custom);
  // OK with Keep Custom off gives the position the defaults again, so its width returns to 210,
  // and removes the highlight.
  e.properties.OKClick();
  EXPECT_FALSE(e.page(2).Custom);
  EXPECT_EQ(e.page(2).Width, 210.0);  // not custom: the defaults again
  EXPECT_FALSE(e.editor.Grid().cells[2].highlighted);

  // A change in the grid refills the dialog; New closes it.
  e.editor.PictureDoubleClick(1);
  // Position 1 is not custom, so the new default name reaches it and refills the dialog without
  // ticking Keep Custom.
  e.editor.BoxEdited(EditorBox::PageName, "blank");
  EXPECT_EQ(e.properties.box(PageProperties::PPageName), "blank");
  EXPECT_FALSE(e.properties.keep_custom());
  // New closes the dialog.
  e.editor.NewClick();
  EXPECT_FALSE(e.properties.open());

  // Closing the editor closes the dialog; what it holds unsent is taken first,
  // and a dialog only looked at asks nothing.
  Editing f;
  f.editor.Show();
  // With the dialog only looked at, the editor's OK and close ask nothing, and closing the editor
  // closes the dialog.
  f.editor.PictureDoubleClick(0);
  f.editor.OKClick();
  EXPECT_TRUE(f.editor.CloseQuery());
  EXPECT_TRUE(f.d.op.messages.empty());
  EXPECT_FALSE(f.properties.open());
  f.editor.PictureDoubleClick(0);
  // The depth typed but not left is taken when the editor closes; that makes the Template
  // modified, so the save question comes and Cancel keeps the editor open.
  f.properties.BoxEdited(PageProperties::PDepth, "200");  // typed, not left
  f.d.op.answers = {Answer::Cancel};
  EXPECT_FALSE(f.editor.CloseQuery());
  EXPECT_EQ(f.page(0).Depth, 200.0);
  EXPECT_EQ(f.d.op.messages.size(), 1u);
}

TEST(TemplateEditor, HelpOpensTheEditorsTopic) {
  Editing e;
  e.editor.Show();
  // Help opens the editor's page at its anchor without a message.
  e.editor.HelpClick();
  EXPECT_TRUE(e.d.op.messages.empty());
  EXPECT_EQ(NamePart(e.help.page()), "template-editor.html");
  EXPECT_EQ(e.help.anchor(), "1000");
}

/// A Template built only with the editor gives the file folvane-cli template new
/// writes for the same choices.
TEST(TemplateEditor, BuildsTheSameFileAsTheCommandLine) {
  Editing e;
  e.editor.Show();
  e.editor.LayoutSelected(kLayout8Up);
  e.Type(EditorBox::Width, "148");
  e.Type(EditorBox::Depth, "210");
  // The right and bottom margin boxes set pairs, 12 at the sides and 8 at top and bottom, the
  // values the command line gets through --margins 8,8,12,12.
  e.TypeGutter({GutterKind::MarginRight, 0}, "12");
  e.TypeGutter({GutterKind::MarginBottom, 0}, "8");
  e.TypeGutter({GutterKind::Column, 1}, "6");
  e.TypeGutter({GutterKind::Column, 2}, "10");
  e.TypeGutter({GutterKind::Column, 3}, "6");
  e.TypeGutter({GutterKind::Row, 1}, "4");
  e.editor.ColourBarClick(ColourBar::Top, true);
  e.editor.ColourBarClick(ColourBar::Left, true);
  // The bar goes on column gutter 2, typed as 10 mm; as the check after reopening shows, it
  // becomes 14 mm.
  e.editor.ColourBarClick(ColourBar::Gutter, true);
  e.editor.GutterBoxClick({GutterKind::Column, 2});
  e.editor.GripPosClick(kGripPosBottom);
  e.editor.BoxEdited(EditorBox::TAG, "Outer");
  e.Type(EditorBox::NumShts, "2");
  // Paired numbering runs across both sections, 16 pages in all: section 1 gets 1, 16, 2, 15, 3,
  // 14, 4, 13 and section 2 continues with 5, 12 to 8, 9, as the --names lists spell out.
  e.Numbering("#%d", "1", true);
  for (int p = 0; p < 8; ++p) e.editor.PictureClick(p, false);
  e.editor.NextClick();
  e.editor.BoxEdited(EditorBox::TAG, "Inner");
  for (int p = 0; p < 8; ++p) e.editor.PictureClick(p, false);
  e.d.save.answer = e.dir.File("editor.imp");
  e.editor.SaveClick();

  const testing::RunResult cli = testing::RunCli(
      {"template", "new", "-o", e.dir.File("cli.imp"), "--bar-name", "colourbar.eps",
       "--layout", "8 up", "--width", "148", "--depth", "210", "--margins", "8,8,12,12",
       "--col-gutter", "1=6", "--col-gutter", "2=10", "--col-gutter", "3=6", "--row-gutter",
       "1=4", "--colour-bars", "top,left", "--gutter-bar", "col:2", "--grip", "bottom",
       "--sections", "2", "--tag", "1:Outer", "--tag", "2:Inner", "--names",
       "1:#1,#16,#2,#15,#3,#14,#4,#13", "--names", "2:#5,#12,#6,#11,#7,#10,#8,#9"});
  ASSERT_EQ(cli.status, 0) << cli.err;
  const std::string made = ReadFile(e.dir.File("editor.imp"));
  // The two files must be equal byte for byte.
  EXPECT_EQ(made, ReadFile(e.dir.File("cli.imp")));
  EXPECT_NE(made.find("colourbar.eps"), std::string::npos);

  // Reopened in the editor, it shows what was built.
  e.editor.Show();
  EXPECT_EQ(e.Names(), (Names{"#1", "#16", "#2", "#15", "#3", "#14", "#4", "#13"}));
  EXPECT_EQ(e.editor.controls().box(EditorBox::TAG), "Outer");
  // Reopened, the 10 mm gutter that carries the bar reads 14.
  EXPECT_EQ(e.editor.tmpl().ColumnGutter[2], 14.0);
  EXPECT_FALSE(e.editor.modified());
}

}  // namespace
}  // namespace folvane
