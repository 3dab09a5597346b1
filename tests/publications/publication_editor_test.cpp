// The publication editor's operations and flows, driven as the window drives
// them: real Template files, a scripted operator and scripted dialogs.
#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/text.h"
#include "publications/publication_editor.h"
#include "publications/publication_file.h"
#include "publications/publication_support.h"
#include "publications/template_pages.h"
#include "support/recording_operator.h"

namespace folvane {
namespace {

using testing::PlaceholderTemplate;
using testing::Placeholders;
using testing::ReadFile;
using testing::RecordingOperator;
using testing::TempDir;
using testing::WriteFile;
using testing::WriteTemplateFile;

// Row(n) is a one-row Template of n columns. The tests count it as n pages, e.g. row2.imp is
// listed with "Pages: 2".
PlaceholderTemplate Row(int pages) {
  PlaceholderTemplate layout;
  layout.cols = pages;
  layout.names = {Placeholders(1, pages)};
  return layout;
}

class Editor : public ::testing::Test {
 protected:
  // The editor works through the fixture's settings, run state, operator and dialogs, so each test
  // scripts the answers and reads back what the editor shows or asks.
  Editor()
      : editor({settings, run, op, &open_dialog, &save_dialog, &properties, &job_setup}) {
    // Every test can add row2.imp and row4.imp from dir without writing them itself.
    WriteTemplateFile(dir.File("row2.imp"), Row(2));
    WriteTemplateFile(dir.File("row4.imp"), Row(4));
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const PublicationPage& page : editor.publication().Pages) names.push_back(page.Name);
    return names;
  }
  std::vector<std::string> TemplateNames() const {
    std::vector<std::string> names;
    for (const PublicationTemplate& t : editor.publication().Templates) names.push_back(t.Name);
    return names;
  }
  void AddPages(const std::vector<std::string>& names) {
    // An ASSERT failing inside this helper returns only from the helper; the test goes on and
    // fails later on the short list.
    for (const std::string& name : names) ASSERT_TRUE(editor.AddPage("", name));
  }
  void AddNumberedPages(int count) {
    // Pages are named by the current page name text, which is File_%02d.eps until a test changes
    // it.
    editor.SetPageQtyText(std::to_string(count));
    editor.AddNamedPages();
  }
  std::vector<int> Selected(EditorList list) const { return editor.Selection(list).Selected(); }
  /// A 4-page publication on two row2 Templates, to be saved as dir/book.imp.
  void FourPages() {
    ASSERT_TRUE(editor.AddTemplate(dir.path(), "row2.imp"));
    ASSERT_TRUE(editor.AddTemplate(dir.path(), "row2.imp"));
    AddNumberedPages(4);
    save_dialog.answer = dir.File("book.imp");
  }

  TempDir dir;
  JobSettings settings;
  RunState run;
  // Records every message shown and replies with the queued answers in order.
  RecordingOperator op;
  testing::ScriptedOpenDialog open_dialog;
  testing::ScriptedSaveDialog save_dialog;
  testing::ScriptedPagePropertiesDialog properties;
  testing::RecordingJobSetupDialog job_setup{&settings.SourcePath};
  // Declared last because members are built in declaration order, so everything handed to the
  // editor's constructor already exists by then.
  PublicationEditor editor;
};

// --- Counting a Template's pages ---------------------------------------------------

TEST(CountTemplatePages, DistinctPlaceholdersBetweenOneAnd4608) {
  // Only distinct placeholders from #1 to #4608 count. The repeated #1 and #2 of two rows count
  // once, #0 and #5000 fall outside the range, and #2.9 adds no page beyond #2.
  const struct {
    const char* what;
    std::vector<std::vector<std::string>> names;
    int count;
  } cases[] = {
      {"front and back", {{"#1", "#2"}, {"#1", "#2"}}, 2},
      {"0 and 5000 not counted", {{"#0", "#5000", "#3"}}, 1},
      {"no placeholders", {{"mt", "cover.eps"}}, 0},
      {"two digits", {{"#12", "#4608"}}, 2},
      {"truncated", {{"#2.9", "#2"}}, 1},
  };
  for (const auto& c : cases) {
    TempDir dir;
    PlaceholderTemplate layout;
    // The column count comes from the first row; in every case all rows are equally long.
    layout.cols = static_cast<int>(c.names[0].size());
    layout.names = c.names;
    WriteTemplateFile(dir.File("t.imp"), layout);
    Publication pub;
    RecordingOperator op;
    EXPECT_EQ(CountTemplatePages(dir.File("t.imp"), pub, op), c.count) << c.what;
    // Of the five first names only "mt" lacks a leading '#', so only the "no placeholders" case
    // expects GlobalPageValid false.
    const bool placeholders = c.names[0][0][0] == '#';
    EXPECT_EQ(pub.GlobalPageValid, placeholders) << c.what;
    EXPECT_TRUE(op.messages.empty()) << c.what;
  }
}

TEST(CountTemplatePages, TheFirstPlaceholderGivesTheGlobalValues) {
  TempDir dir;
  PlaceholderTemplate layout;
  layout.cols = 2;
  layout.width = 148;
  layout.depth = 210;
  // cover.eps comes first, so the globals must come from #1, the first placeholder, not from the
  // first item.
  layout.names = {{"cover.eps", "#1"}};
  WriteTemplateFile(dir.File("t.imp"), layout);
  Publication pub;
  pub.GlobalPage.Custom = true;
  pub.GlobalPage.Rotation = 3;
  RecordingOperator op;
  // One page: cover.eps is no placeholder, so only #1 counts.
  EXPECT_EQ(CountTemplatePages(dir.File("t.imp"), pub, op), 1);
  EXPECT_TRUE(pub.GlobalPageValid);
  EXPECT_EQ(pub.GlobalPage.Width, 148);
  EXPECT_EQ(pub.GlobalPage.Depth, 210);
  EXPECT_EQ(pub.GlobalPage.ScaleX, 100);
  EXPECT_TRUE(pub.GlobalPage.Custom);  // untouched
  EXPECT_EQ(pub.GlobalPage.Rotation, 3);
}

TEST(CountTemplatePages, AMissingOrHeldTemplateIsNotCounted) {
  TempDir dir;
  Publication pub;
  RecordingOperator op;
  // The result -1, not 0, marks a Template that could not be read, since 0 is a valid count for a
  // Template without placeholders.
  EXPECT_EQ(CountTemplatePages(dir.File("none.imp"), pub, op), -1);
  WriteTemplateFile(dir.File("held.imp"), Row(2));
  ASSERT_TRUE(SetHeld(dir.File("held.imp"), true));
  EXPECT_EQ(CountTemplatePages(dir.File("held.imp"), pub, op), -1);
  // Each failure shows one message, and the held file's message is titled with its path.
  ASSERT_EQ(op.messages.size(), 2u);
  EXPECT_EQ(op.messages[0], (Message{"Filename NOT FOUND: ABORTING", dir.File("none.imp"),
                                     Icon::Error, Buttons::Ok}));
  EXPECT_EQ(op.messages[1].title, dir.File("held.imp"));
}

// --- The Template list ---------------------------------------------------------------

TEST_F(Editor, AddTemplateCountsItsPagesAndShowsTheTotals) {
  ASSERT_TRUE(editor.AddTemplate(dir.path(), "row2.imp"));
  ASSERT_TRUE(editor.AddTemplate(dir.path(), "row4.imp"));
  // Each line is the 1-based position padded to five characters, a colon, the name and its page
  // count.
  EXPECT_EQ(editor.TemplateLines(),
            (std::vector<std::string>{"    1: row2.imp  Pages: 2", "    2: row4.imp  Pages: 4"}));
  // The Template total, 2 + 4 = 6, also shows as the page quantity, while the page total stays 0
  // until pages are added.
  EXPECT_EQ(editor.TempTotalText(), "6");
  EXPECT_EQ(editor.PageQtyText(), "6");
  EXPECT_EQ(editor.PageTotalText(), "0");
  EXPECT_TRUE(editor.publication().Modified);
  // A missing Template is refused and leaves the list at two entries.
  EXPECT_FALSE(editor.AddTemplate(dir.path(), "none.imp"));
  EXPECT_EQ(editor.publication().TemplateCount(), 2);
}

TEST_F(Editor, ATemplateWithoutPlaceholdersIsAddedOnlyWhenConfirmed) {
  PlaceholderTemplate plain = Row(2);
  plain.names = {{"cover.eps", "back.eps"}};
  WriteTemplateFile(dir.File("plain.imp"), plain);
  // Answers are used in order: Cancel refuses the first add and Ok accepts the second, each after
  // the same confirmation.
  op.answers = {Answer::Cancel, Answer::Ok};
  EXPECT_FALSE(editor.AddTemplate(dir.path(), "plain.imp"));
  EXPECT_TRUE(editor.publication().Templates.empty());
  EXPECT_TRUE(editor.AddTemplate(dir.path(), "plain.imp"));
  EXPECT_EQ(editor.TemplateLines(), std::vector<std::string>{"    1: plain.imp  Pages: 0"});
  ASSERT_EQ(op.messages.size(), 2u);
  EXPECT_EQ(op.messages[0], (Message{"plain.imp - has NO Publication Template pages designated!",
                                     "Confirm", Icon::Question, Buttons::OkCancel}));
}

TEST_F(Editor, InsertsChangeNothingAtOrBeyondTheEnd) {
  // An insert needs an existing entry at its index. On an empty list index 0 fails, and with one
  // entry index 1, the end, fails too.
  EXPECT_FALSE(editor.InsertTemplate(0, dir.path(), "row2.imp"));
  EXPECT_FALSE(editor.InsertBlankTemplate(0));
  ASSERT_TRUE(editor.AddTemplate(dir.path(), "row2.imp"));
  EXPECT_FALSE(editor.InsertTemplate(1, dir.path(), "row4.imp"));
  EXPECT_TRUE(editor.InsertTemplate(0, dir.path(), "row4.imp"));
  EXPECT_TRUE(editor.InsertBlankTemplate(1));
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"row4.imp", "BLANK", "row2.imp"}));
  EXPECT_EQ(editor.publication().Templates[1], (PublicationTemplate{1, "", "BLANK", "", ""}));
  // The page list is empty, so page inserts at 0 fail the same way.
  EXPECT_FALSE(editor.InsertPage(0, "", "a.eps"));
  EXPECT_FALSE(editor.InsertBlankPage(0));
  EXPECT_TRUE(editor.publication().Pages.empty());
}

TEST_F(Editor, AutoFillAddsCopiesUntilOneMoreWouldNeedTooManyPages) {
  AddNumberedPages(16);
  ASSERT_TRUE(editor.AddTemplate(dir.path(), "row4.imp"));
  editor.AutoFill();  // nothing focused
  EXPECT_EQ(editor.publication().TemplateCount(), 1);
  editor.Selection(EditorList::Templates).Select(0);
  editor.Selection(EditorList::Templates).SetFocused(0);
  // With row4 focused and 16 pages, copies are added while the total stays within 16. Four
  // Templates take 16 pages; a fifth would need 20.
  editor.AutoFill();
  EXPECT_EQ(TemplateNames(), std::vector<std::string>(4, "row4.imp"));
  EXPECT_EQ(editor.TempTotalText(), "16");
  // Focus stays on the first entry after the copies are added.
  EXPECT_EQ(editor.Selection(EditorList::Templates).Focused(), 0);
}

TEST_F(Editor, DuplicateOfABlankEntryIsABlankEntry) {
  ASSERT_TRUE(editor.AddTemplate(dir.path(), "row2.imp"));
  ASSERT_TRUE(editor.InsertBlankTemplate(0));
  editor.Selection(EditorList::Templates).SetFocused(0);
  // A focused blank entry is copied as another blank, without the confirmation a Template without
  // placeholders asks for.
  EXPECT_TRUE(editor.DuplicateTemplate());
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"BLANK", "BLANK", "row2.imp"}));
  EXPECT_TRUE(op.messages.empty());
}

// --- The page list ---------------------------------------------------------------------

TEST_F(Editor, AddPagesNamesPagesByThePattern) {
  // Uses the default pattern File_%02d.eps with no folder; the last new page ends up the only one
  // selected.
  editor.SetPageQtyText("3");
  editor.AddNamedPages();
  EXPECT_EQ(Names(), (std::vector<std::string>{"File_01.eps", "File_02.eps", "File_03.eps"}));
  for (const PublicationPage& page : editor.publication().Pages) EXPECT_EQ(page.Directory, "");
  EXPECT_EQ(editor.PageLines()[2], "    3: File_03.eps");
  EXPECT_EQ(Selected(EditorList::Pages), std::vector<int>{2});
  // Pages 1, 2 and 3 follow on, so the status window stays hidden.
  EXPECT_FALSE(editor.Status().Visible());

  // Three adds are refused: a pattern with %s beside %d, an empty pattern and a zero quantity.
  // Only the first shows a message, and the count stays at 3.
  editor.SetPageNameText("p%d_%s");
  editor.AddNamedPages();
  editor.SetPageNameText("");
  editor.AddNamedPages();
  editor.SetPageNameText("x%d");
  editor.SetPageQtyText("0");
  editor.AddNamedPages();
  EXPECT_EQ(editor.publication().PageCount(), 3);
  ASSERT_EQ(op.messages.size(), 1u);
  EXPECT_EQ(op.messages[0],
            (Message{"The page name \"p%d_%s\" must hold exactly one number conversion such as "
                     "%02d, and %% for a percent sign.",
                     "Add Pages", Icon::Error, Buttons::Ok}));

  // Pages that do not follow on show the status window.
  editor.SetPageNameText("File_%02d.eps");
  // File_01 and File_02 again: they come after File_03 out of order and repeat existing names,
  // hence both errors.
  editor.SetPageQtyText("2");
  editor.AddNamedPages();
  EXPECT_TRUE(editor.Status().Visible());
  EXPECT_EQ(editor.Status().Memo(),
            (std::vector<std::string>{"ERROR - Pages are out of sequence.",
                                      "ERROR - Duplicate pages found."}));
}

TEST_F(Editor, NewPagesTakeTheGlobalPropertiesOrTheirNeighbours) {
  AddPages({"a.eps", "b.eps"});
  Publication& pub = editor.publication();
  pub.Pages[1].Custom = true;
  pub.Pages[1].Width = 120;
  // Inserted in front of b.eps, c.eps copies its Custom flag and width but keeps its own folder.
  ASSERT_TRUE(editor.InsertPage(1, "/art", "c.eps"));
  EXPECT_TRUE(pub.Pages[1].Custom);  // kept from the page it went in front of
  EXPECT_EQ(pub.Pages[1].Width, 120);
  EXPECT_EQ(pub.Pages[1].Directory, "/art");
  // A blank in front of a custom page takes its properties.
  editor.Selection(EditorList::Pages).Select(2);
  editor.Selection(EditorList::Pages).SetFocused(2);
  editor.InsertBlankPages();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.eps", "c.eps", "BLANK", "b.eps"}));
  EXPECT_TRUE(pub.Pages[2].Custom);
  EXPECT_EQ(pub.Pages[2].Width, 120);
  EXPECT_EQ(pub.Pages[2].Directory, "");
  // Both the new blank and b.eps behind it end up selected.
  EXPECT_EQ(Selected(EditorList::Pages), (std::vector<int>{2, 3}));

  // Once the globals are valid they win over the neighbour: d.eps goes in front of custom b.eps
  // yet takes width 99 and no Custom flag.
  pub.GlobalPageValid = true;
  pub.GlobalPage.Width = 99;
  ASSERT_TRUE(editor.InsertPage(3, "", "d.eps"));
  ASSERT_TRUE(editor.AddPage("", "e.eps"));
  EXPECT_EQ(pub.Pages[3].Width, 99);
  EXPECT_FALSE(pub.Pages[3].Custom);
  EXPECT_EQ(pub.Pages.back().Width, 99);
}

TEST_F(Editor, BlankPageOnAnEmptyListAppendsOneAndSelectsIt) {
  editor.InsertBlankPages();
  EXPECT_EQ(Names(), std::vector<std::string>{"BLANK"});
  EXPECT_EQ(Selected(EditorList::Pages), std::vector<int>{0});
}

TEST_F(Editor, DeleteCopyCutAndPaste) {
  AddPages({"p_1", "p_2", "p_3", "p_4", "p_5"});
  ListSelection& pages = editor.Selection(EditorList::Pages);
  // Copies p_2 and p_3.
  pages.SetSelected({1, 2});
  pages.SetFocused(1);
  editor.CopySelected(EditorList::Pages);
  EXPECT_EQ(editor.ClipboardSize(EditorList::Pages), 2);

  // Paste lands at the focused entry, Paste AFTER behind it.
  editor.PasteBefore(EditorList::Pages);
  // The pasted pair sits in front of the focused p_2, so p_2, p_3 appear twice.
  EXPECT_EQ(Names(), (std::vector<std::string>{"p_1", "p_2", "p_3", "p_2", "p_3", "p_4", "p_5"}));
  pages.SetSelected({6});
  pages.SetFocused(6);
  // Focus is on the last page, p_5, so the pair is appended at indices 7 and 8.
  editor.PasteAfter(EditorList::Pages);
  EXPECT_EQ(Names().size(), 9u);
  EXPECT_EQ(Names()[7], "p_2");
  EXPECT_EQ(Names()[8], "p_3");
  EXPECT_TRUE(editor.Status().Visible());  // the pastes made duplicates

  // Cut: the selected pages go to the clipboard and the page after them is selected.
  pages.SetSelected({1, 2, 3, 4, 7, 8});
  pages.SetFocused(1);
  // All six marked entries are copies of p_2 or p_3. p_1, p_4 and p_5 remain, and p_4, now at
  // index 1, is selected.
  editor.CutSelected(EditorList::Pages);
  EXPECT_EQ(Names(), (std::vector<std::string>{"p_1", "p_4", "p_5"}));
  EXPECT_EQ(Selected(EditorList::Pages), std::vector<int>{1});
  // The clipboard now holds the six cut pages, replacing the two copied before.
  EXPECT_EQ(editor.ClipboardSize(EditorList::Pages), 6);
  // With only pages 1, 4 and 5 left, 2 and 3 are reported missing.
  EXPECT_EQ(editor.Status().Memo().back(), "ERROR - Pages appear to be Missing, 2, 3");

  // Delete needs a focused entry.
  pages.SetSelected({0});
  pages.SetFocused(-1);
  // With no focus nothing is deleted, though page 0 is marked.
  editor.DeleteSelected(EditorList::Pages);
  EXPECT_EQ(Names().size(), 3u);

  // Select all, and again to clear.
  editor.ToggleSelectAll(EditorList::Pages);
  EXPECT_EQ(Selected(EditorList::Pages), (std::vector<int>{0, 1, 2}));
  editor.ToggleSelectAll(EditorList::Pages);
  EXPECT_TRUE(Selected(EditorList::Pages).empty());
  // Nothing selected in a list that has entries: no paste.
  editor.PasteAfter(EditorList::Pages);
  editor.PasteBefore(EditorList::Pages);
  EXPECT_EQ(Names().size(), 3u);
}

TEST_F(Editor, EnabledStatesFollowSelectionAndClipboard) {
  // Delete and copy need a focused, selected entry, and paste needs something on that list's
  // clipboard.
  EXPECT_FALSE(editor.CanDelete(EditorList::Pages));
  EXPECT_FALSE(editor.CanPasteAfter(EditorList::Pages));
  AddPages({"a", "b"});
  ListSelection& pages = editor.Selection(EditorList::Pages);
  pages.SetSelected({1});
  EXPECT_FALSE(editor.CanDelete(EditorList::Pages));  // nothing focused
  pages.SetFocused(1);
  EXPECT_TRUE(editor.CanDelete(EditorList::Pages));
  EXPECT_TRUE(editor.CanCopy(EditorList::Pages));
  EXPECT_FALSE(editor.CanPasteBefore(EditorList::Pages));
  editor.CopySelected(EditorList::Pages);
  EXPECT_TRUE(editor.CanPasteBefore(EditorList::Pages));
  EXPECT_TRUE(editor.CanPasteAfter(EditorList::Pages));
  // Each list has its own clipboard, so the copied pages do not enable a Template paste.
  EXPECT_FALSE(editor.CanPasteAfter(EditorList::Templates));
  EXPECT_FALSE(editor.CanDuplicate());
  ASSERT_TRUE(editor.AddTemplate(dir.path(), "row2.imp"));
  editor.Selection(EditorList::Templates).SetFocused(0);
  // Duplicate and Auto Fill need a focused Template.
  EXPECT_TRUE(editor.CanDuplicate());
  EXPECT_TRUE(editor.CanAutoFill());
}

TEST_F(Editor, PasteAfterIntoAnEmptyListAppends) {
  ASSERT_TRUE(editor.AddTemplate(dir.path(), "row2.imp"));
  ASSERT_TRUE(editor.AddTemplate(dir.path(), "row4.imp"));
  // Everything is selected and focused, so the cut takes both Templates.
  editor.ToggleSelectAll(EditorList::Templates);
  editor.Selection(EditorList::Templates).SetFocused(0);
  editor.CutSelected(EditorList::Templates);
  EXPECT_TRUE(editor.publication().Templates.empty());
  editor.PasteAfter(EditorList::Templates);
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"row2.imp", "row4.imp"}));
  // Pasted back, the Templates' 2 + 4 = 6 pages again show as the page quantity.
  EXPECT_EQ(editor.PageQtyText(), "6");
}

TEST_F(Editor, MovesCarryTheSelectionMarks) {
  AddPages({"a", "b", "c", "d", "e"});
  ListSelection& pages = editor.Selection(EditorList::Pages);
  // The only selected page, from position 2 to the end, stays selected.
  pages.SetSelected({1});
  // The properties are opened on b, so their link is checked against b's moves.
  editor.OpenPageProperties(1);
  ASSERT_TRUE(editor.MovePage(1, 4));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c", "d", "e", "b"}));
  EXPECT_EQ(Selected(EditorList::Pages), std::vector<int>{4});
  EXPECT_EQ(editor.PagePropertiesIndex(), 4);
  // Moved up, an entry ends unselected; the others keep their marks.
  pages.SetSelected({2, 4});
  // Marks {2, 4} are on d and b. b moves to the front unmarked, and d, shifted to index 3, keeps
  // its mark.
  ASSERT_TRUE(editor.MovePage(4, 0));
  EXPECT_EQ(Names(), (std::vector<std::string>{"b", "a", "c", "d", "e"}));
  EXPECT_EQ(Selected(EditorList::Pages), std::vector<int>{3});
  // Moved down, it ends selected and the place it left unselected.
  pages.SetSelected({0, 1});
  // Marks {0, 1} are on b and a. Afterwards only b at index 2 is marked, not a at index 0.
  ASSERT_TRUE(editor.MovePage(0, 2));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c", "b", "d", "e"}));
  EXPECT_EQ(Selected(EditorList::Pages), std::vector<int>{2});
  // 5 is past the last index, 4, so the move is refused.
  EXPECT_FALSE(editor.MovePage(0, 5));
}

TEST_F(Editor, ThePagePropertiesLinkFollowsItsPage) {
  AddPages({"a", "b", "c"});
  editor.OpenPageProperties(1);
  // An insert in front shifts the linked page from index 1 to 2, and a removal in front moves it
  // back to 1.
  ASSERT_TRUE(editor.InsertPage(0, "", "x"));
  EXPECT_EQ(editor.PagePropertiesIndex(), 2);
  ASSERT_TRUE(editor.RemovePage(0));
  EXPECT_EQ(editor.PagePropertiesIndex(), 1);
  ASSERT_TRUE(editor.RemovePage(1));  // its page is gone
  EXPECT_FALSE(editor.PagePropertiesOpen());
  EXPECT_EQ(editor.PagePropertiesIndex(), -1);
}

TEST_F(Editor, SortsByNumberOrByName) {
  AddPages({"p_10", "p_2", "p_1"});
  editor.OpenPageProperties(0);
  editor.Selection(EditorList::Pages).SetSelected({0});
  editor.CopySelected(EditorList::Pages);
  // Numeric order reads the number in each name: 1, 2, 10. Sorting also closes the properties and
  // clears the selection.
  editor.SortPages(SortOrder::Numeric);
  EXPECT_EQ(Names(), (std::vector<std::string>{"p_1", "p_2", "p_10"}));
  EXPECT_FALSE(editor.PagePropertiesOpen());
  EXPECT_TRUE(Selected(EditorList::Pages).empty());
  editor.SortPages(SortOrder::Alphabetic);
  EXPECT_EQ(Names(), (std::vector<std::string>{"p_1", "p_10", "p_2"}));
  // The clipboard still holds its copy of p_10, taken before either sort.
  EXPECT_EQ(editor.PageClipboard().front().Name, "p_10");
}

TEST_F(Editor, EqualKeysKeepTheOrderOfTheirPositionsAsText) {
  // Eleven pages without numbers: positions 0, 1, 10, 2, 3 ... in key order.
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(editor.AddPage("", "BLANK"));
    // Reserved tags each BLANK with its starting position so the order after sorting can be read
    // back.
    editor.publication().Pages.back().Reserved = i;
  }
  editor.SortPages(SortOrder::Numeric);
  std::vector<int> order;
  for (const PublicationPage& page : editor.publication().Pages) order.push_back(page.Reserved);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 10, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(Editor, AlphabeticSortIgnoresCaseAndCommas) {
  AddPages({"b,2.eps", "B.eps", "a.eps", "A,1.eps"});
  // Case is ignored, so A and a tie on the first letter and the following characters decide; the
  // same holds for b and B.
  editor.SortPages(SortOrder::Alphabetic);
  // A comma sorts before the full stop: the name's own characters decide.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A,1.eps", "a.eps", "b,2.eps", "B.eps"}));
}

TEST_F(Editor, SetGlobalsGivesEveryPageTheDialogsValues) {
  AddPages({"File_01.eps", "File_02.eps"});
  Publication& pub = editor.publication();
  pub.FileDirectory = "/art";
  pub.GlobalPage.Width = 210;
  pub.GlobalPage.Depth = 297.25;
  properties.result.keep_custom = true;
  // Fields map by position: the checks treat the first as ScaleX, the fourth as Depth, the fifth
  // as CropX and the sixth as CropY. "2,5" is read as 2 and "x" as 0.
  properties.result.values = {"90", "95", "148", "210", "2,5", "x"};
  properties.result.rotation = 2;
  editor.SetGlobals();
  ASSERT_EQ(properties.shown.size(), 1u);
  const PagePropertiesFields& shown = properties.shown[0];
  EXPECT_EQ(shown.caption, "GLOBAL Page Properties");
  // The dialog opens with the global width 210 and depth 297.25 in the third and fourth fields and
  // 0 in the others. The name is the first page's, and the browse folder is the publication's
  // FileDirectory.
  EXPECT_EQ(shown.values, (std::array<std::string, 6>{"0", "0", "210", "297.25", "0", "0"}));
  EXPECT_EQ(shown.name, "File_01.eps");
  EXPECT_EQ(shown.browse_folder, "/art");
  EXPECT_FALSE(shown.keep_custom);
  for (const PublicationPage& page : pub.Pages) {
    EXPECT_TRUE(page.Custom);
    EXPECT_EQ(page.ScaleX, 90);
    EXPECT_EQ(page.Depth, 210);
    EXPECT_EQ(page.CropX, 2);
    EXPECT_EQ(page.CropY, 0);
    EXPECT_EQ(page.Rotation, 2);
  }
  EXPECT_TRUE(pub.Modified);

  // Set once, they are reset only when the operator agrees.
  op.answers = {Answer::Cancel};
  editor.SetGlobals();
  EXPECT_EQ(properties.shown.size(), 1u);
  ASSERT_EQ(op.messages.size(), 1u);
  EXPECT_EQ(op.messages[0].text,
            "Globals have already been set - Continuing WILL reset ALL page properties - OK to "
            "continue?");
}

TEST_F(Editor, CapacitiesAreRefusedWithAMessage) {
  // 1001 is over the 1000-page limit, so the whole add is refused rather than cut down to 1000.
  editor.SetPageQtyText("1001");
  editor.AddNamedPages();
  EXPECT_TRUE(editor.publication().Pages.empty());
  editor.SetPageQtyText("1000");
  editor.AddNamedPages();
  EXPECT_EQ(editor.publication().PageCount(), 1000);
  EXPECT_FALSE(editor.AddPage("", "one more.eps"));
  // Two messages: one for the 1001 request and one for the single extra page.
  ASSERT_EQ(op.messages.size(), 2u);
  EXPECT_EQ(op.messages[0], (Message{"A publication holds at most 1000 pages: no more can be added.",
                                     "Publication", Icon::Error, Buttons::Ok}));

  ASSERT_TRUE(editor.AddTemplate(dir.path(), "row2.imp"));
  editor.Selection(EditorList::Templates).SetFocused(0);
  editor.AutoFill();  // 500 would fit the pages; the list stops at 256
  // The list stops at kMaxPublicationTemplates, and the last message says so.
  EXPECT_EQ(editor.publication().TemplateCount(), kMaxPublicationTemplates);
  EXPECT_EQ(op.messages.back().text, "A publication holds at most 256 Templates: no more can be added.");
}

// --- The flows ------------------------------------------------------------------------

TEST_F(Editor, NewPublicationStartsAgain) {
  ASSERT_TRUE(editor.AddTemplate(dir.path(), "row2.imp"));
  AddPages({"x_3"});
  // Cut and stack makes the direction choice visible; NewPublication must hide it again.
  editor.SetBinding(kCutNStack);
  editor.SetCreepText("2");
  editor.SetPageNameText("p%d");
  editor.RunSequenceCheck();
  ASSERT_TRUE(editor.Status().Visible());
  EXPECT_TRUE(editor.DirectionVisible());
  editor.NewPublication();
  // The publication compares equal to a default-constructed one, so every field has been reset.
  EXPECT_EQ(editor.publication(), Publication{});
  EXPECT_FALSE(editor.Status().Visible());
  EXPECT_FALSE(editor.DirectionVisible());
  EXPECT_EQ(editor.TempTotalText(), "0");
  EXPECT_EQ(editor.PageTotalText(), "0");
  EXPECT_EQ(editor.PageQtyText(), "0");
  EXPECT_EQ(editor.PageNameText(), "File_%02d.eps");
  EXPECT_EQ(editor.CreepText(), "0");
  EXPECT_EQ(editor.BrowserFilter(), "*.ps");
  EXPECT_EQ(editor.Caption(), "Publication");
}

TEST_F(Editor, SaveWritesBothFilesOnlyWhenTheTotalsAgree) {
  ASSERT_TRUE(editor.AddTemplate(dir.path(), "row2.imp"));
  ASSERT_TRUE(editor.AddTemplate(dir.path(), "row2.imp"));
  editor.SetPageQtyText("3");
  editor.AddNamedPages();
  save_dialog.answer = dir.File("book.imp");
  // Four Template pages against three pages: the save is refused before the file dialog is asked,
  // so nothing is written.
  EXPECT_FALSE(editor.SavePublication());
  ASSERT_EQ(op.messages.size(), 1u);
  EXPECT_EQ(op.messages[0],
            (Message{"Total Template pages NOT the same as the Publication pages - Rectify and try "
                     "again!",
                     "Error", Icon::Error, Buttons::Ok}));
  EXPECT_TRUE(save_dialog.requests.empty());
  EXPECT_FALSE(FileExists(dir.File("book.imp")));

  ASSERT_TRUE(editor.AddPage("", "File_04.eps"));
  // With File_04.eps added the totals agree. book.imp is written, and the .imb beside it holds
  // FormatPublication's text.
  ASSERT_TRUE(editor.SavePublication());
  EXPECT_TRUE(FileExists(dir.File("book.imp")));
  EXPECT_EQ(ReadFile(dir.File("book.imb")), FormatPublication(editor.publication()));
  EXPECT_FALSE(editor.publication().Modified);
  // After a save the caption shows the file name alone, the settings point at the .imb and the
  // publication points at the .imp.
  EXPECT_EQ(editor.Caption(), "Publication - book.imb");
  EXPECT_EQ(settings.SourcePath, dir.File("book.imb"));
  EXPECT_EQ(editor.publication().PublicationPath, dir.File("book.imp"));
  EXPECT_EQ(editor.BrowserFolder(), dir.path());
  EXPECT_EQ(editor.FileHomePath(), dir.File("*.ps"));
}

TEST_F(Editor, ASaveWhoseImbCannotBeWrittenIsNoSave) {
  FourPages();
  // A held book.imb with old contents cannot be replaced, so the save fails and the publication
  // stays modified.
  WriteFile(dir.File("book.imb"), "old");
  ASSERT_TRUE(SetHeld(dir.File("book.imb"), true));
  EXPECT_FALSE(editor.SavePublication());
  EXPECT_TRUE(editor.publication().Modified);
  EXPECT_EQ(ReadFile(dir.File("book.imb")), "old");
  ASSERT_FALSE(op.messages.empty());
  EXPECT_EQ(op.messages.back().title, "ERROR - Saving Publication");
}

TEST_F(Editor, OpenReadsThePublicationAndChecksItsPages) {
  FourPages();
  // Renaming page 4 to File_07.eps keeps the totals equal, so the save succeeds but the sequence
  // has a gap.
  editor.publication().Pages[3].Name = "File_07.eps";
  ASSERT_TRUE(editor.SavePublication());
  editor.NewPublication();
  // With the folder list and SourcePath set, the open dialog starts in dir on book.imb.
  editor.MoveFolderList(dir.path());
  settings.SourcePath = dir.File("book.imb");

  open_dialog.answers = {dir.File("book.imb")};
  editor.OpenPublication();
  ASSERT_EQ(open_dialog.requests.size(), 1u);
  EXPECT_EQ(open_dialog.requests[0],
            (OpenDialogRequest{dir.path(), "book.imb",
                               "Publications (*.imb)|*.imb|All Files (*.*)|*.*"}));
  EXPECT_EQ(editor.Caption(), "Publication - " + dir.File("book.imb"));
  EXPECT_EQ(editor.TemplateLines().size(), 2u);
  EXPECT_EQ(editor.PageLines().back(), "    4: File_07.eps");
  EXPECT_EQ(editor.PageQtyText(), "4");
  // Reading the file does not mark the publication modified.
  EXPECT_FALSE(editor.publication().Modified);
  EXPECT_TRUE(editor.Status().Visible());
  // Pages 1, 2, 3 and 7 leave 4, 5 and 6 missing, which is reported on opening.
  EXPECT_EQ(editor.Status().Memo().back(), "ERROR - Pages appear to be Missing, 4, 5, 6");
}

TEST_F(Editor, ImposeSavesFirstAndOpensJobSetupOnTheTemplate) {
  FourPages();
  // A modified publication is saved before imposing; a cancelled save ends the flow without job
  // setup.
  save_dialog.cancel = true;
  editor.ImposePublication();
  EXPECT_EQ(job_setup.shown, 0);
  ASSERT_FALSE(op.messages.empty());
  EXPECT_EQ(op.messages[0],
            (Message{"The current publication has been changed OR not saved since creation - to "
                     "print the Publication has to be saved",
                     "Information", Icon::Information, Buttons::Ok}));

  save_dialog.cancel = false;
  // The folder list moves elsewhere, yet job setup still gets the saved Template's path.
  editor.MoveFolderList("/somewhere/else");
  editor.ImposePublication();
  ASSERT_EQ(job_setup.shown, 1);
  EXPECT_EQ(job_setup.sources[0], dir.File("book.imp"));
  EXPECT_TRUE(run.RunOk);
  // Saved and unchanged: straight to job setup.
  op.messages.clear();
  editor.ImposePublication();
  EXPECT_EQ(job_setup.shown, 2);
  EXPECT_TRUE(op.messages.empty());
}

TEST_F(Editor, CloseSavesAModifiedPublicationUnlessCancelled) {
  EXPECT_TRUE(editor.CloseQuery(false));  // nothing to save
  FourPages();
  editor.AddPage("", "File_05.eps");  // the totals no longer agree: no check on closing
  save_dialog.cancel = true;
  // A cancelled save blocks the close when the argument is false; with true the close goes ahead
  // anyway.
  EXPECT_FALSE(editor.CloseQuery(false));
  EXPECT_TRUE(editor.CloseQuery(true));
  save_dialog.cancel = false;
  // The pages are changed directly, not through the editor, so the publication is still modified
  // and closing saves it.
  editor.publication().Pages.pop_back();
  EXPECT_TRUE(editor.CloseQuery(false));
  EXPECT_FALSE(editor.publication().Modified);
  EXPECT_TRUE(FileExists(dir.File("book.imb")));
}

TEST_F(Editor, BindingAndCreepChangesMarkThePublication) {
  editor.SetBinding(kPerfectBind);
  EXPECT_TRUE(editor.publication().Modified);
  EXPECT_FALSE(editor.DirectionVisible());
  // 7 is no binding, so the index stays on perfect binding.
  editor.SetBinding(7);
  EXPECT_EQ(editor.BindIndex(), kPerfectBind);
  editor.SetCreepText("1,5");
  // The creep text is kept as given, "1,5" included, whereas the CLI's --creep refuses that value.
  EXPECT_EQ(editor.publication().CreepText, "1,5");
}

}  // namespace
}  // namespace folvane
