/*
 * Checks TextEditor against a recording host, scripted dialogs and a plain edit control. It covers
 * which names load as plain text, and how files are loaded, shown and saved: CRLF on disk, LF in
 * the control, RTF and HTML shown as HTML. It also covers when saving goes through the save-as
 * dialog, the close question, failed reads and writes, and the menus, alignment, font and
 * printing. Each test drives the editor through its public calls, then reads the control, the
 * dialog scripts or the files on disk.
 */
#include "core/text_editor.h"

#include <gtest/gtest.h>

#include "core/paths.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Counts the editor's change and save notices and keeps the last selection state, so tests can
// check which calls notify the host.
class RecordingHost final : public EditorHost {
 public:
  void EditorTextChanged(TextEditor&) override { ++changes; }
  void EditorSelectionChanged(TextEditor&, bool selected) override { this->selected = selected; }
  void EditorSaved(TextEditor&) override { ++saves; }
  int changes = 0, saves = 0;
  bool selected = false;
};

class TextEditorTest : public ::testing::Test {
 protected:
  // The control is attached before every test body, so its font and wrap state are already set
  // when a test starts.
  TextEditorTest() { editor_.Attach(control_); }

  TempDir dir_;
  testing::ScriptedDialogs d_;
  JobSettings settings_;
  RecordingHost host_;
  testing::PlainEditControl control_;
  // Declared after the dialogs, settings and host because members are built in declaration order
  // and the editor takes those three at construction.
  TextEditor editor_{d_.dialogs, settings_, host_};
};

TEST_F(TextEditorTest, PlainTextExactlyForTxtImpAndImb) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {{"a.txt", true}, {"B.IMP", true}, {"c.Imb", true}, {"d.rtf", false},
               {"noext", false}, {"e.imp.bak", false}, {"dir.txt/f", false}};
  // Only the last path component's extension counts, in any case: "dir.txt/f" has none and
  // "e.imp.bak" ends in .bak.
  for (const auto& c : cases) EXPECT_EQ(TextEditor::IsPlainTextName(c.name), c.plain) << c.name;
}

TEST_F(TextEditorTest, StartsBoldFixedPitchWithWordWrap) {
  EXPECT_TRUE(control_.editor_font.bold);
  EXPECT_TRUE(control_.editor_font.fixed_pitch);
  EXPECT_TRUE(control_.word_wrap);
}

TEST_F(TextEditorTest, ATemplateLoadsAsPlainTextAndSavesBackByteForByte) {
  // The sample is written with CRLF line ends. The control must hold no CR, and saving must put
  // them back so that the file matches byte for byte.
  const std::string sample = ReadFile(FOLVANE_SHARE "/samples/book.imp");
  const std::string path = dir_.File("book.imp");
  WriteFile(path, sample);
  ASSERT_TRUE(editor_.LoadFile(path));
  EXPECT_EQ(editor_.caption(), "book.imp");
  EXPECT_EQ(editor_.file_name(), path);
  EXPECT_TRUE(editor_.plain());
  EXPECT_EQ(control_.format_set, TextFormat::Plain);
  EXPECT_EQ(control_.text.find('\r'), std::string::npos);
  EXPECT_EQ(settings_.SourcePath, path);
  EXPECT_FALSE(editor_.modified());

  // On a named, modified file, SaveFile writes with no dialog and clears the modified mark.
  editor_.TextChanged();
  EXPECT_TRUE(editor_.modified());
  EXPECT_EQ(editor_.SaveFile(), SaveResult::Saved);
  EXPECT_FALSE(editor_.modified());
  EXPECT_EQ(ReadFile(path), sample);
  EXPECT_TRUE(d_.save.requests.empty());
  EXPECT_TRUE(d_.op.messages.empty());
}

TEST_F(TextEditorTest, RichFilesAndFilesWithoutExtension) {
  // The raw strings keep the RTF backslashes. The bold group must reach the control as <b>K</b>.
  WriteFile(dir_.File("ticket.rtf"), R"({\rtf1 Plate {\b K} only\par})");
  WriteFile(dir_.File("page.html"), "<html><body><p>Hi</p></body></html>");
  WriteFile(dir_.File("README"), "a < b\n");
  ASSERT_TRUE(editor_.LoadFile(dir_.File("ticket.rtf")));
  EXPECT_FALSE(editor_.plain());
  EXPECT_EQ(control_.format_set, TextFormat::Html);
  EXPECT_NE(control_.text.find("Plate <b>K</b> only"), std::string::npos);
  ASSERT_TRUE(editor_.LoadFile(dir_.File("page.html")));
  EXPECT_EQ(control_.format_set, TextFormat::Html);
  // A name without an extension is not plain, so it uses the rich control, but its text is not
  // converted, and "<" stays as it is.
  ASSERT_TRUE(editor_.LoadFile(dir_.File("README")));
  EXPECT_FALSE(editor_.plain());
  EXPECT_EQ(control_.format_set, TextFormat::Plain);  // shown as it is, in the rich control
  EXPECT_EQ(control_.text, "a < b\n");
}

TEST_F(TextEditorTest, AnRtfNameIsNotWrittenAsHtmlUntold) {
  const std::string rtf = dir_.File("ticket.rtf");
  WriteFile(rtf, R"({\rtf1 Plate\par})");
  ASSERT_TRUE(editor_.LoadFile(rtf));
  editor_.TextChanged();

  // Saving a rich file under an .rtf name asks first, and Cancel leaves the file as it was.
  d_.op.answers = {Answer::Cancel};
  EXPECT_EQ(editor_.SaveFile(), SaveResult::Cancelled);
  ASSERT_EQ(d_.op.messages.size(), 1u);
  EXPECT_EQ(d_.op.messages[0], TextEditor::RichTextAsHtml());
  EXPECT_EQ(ReadFile(rtf), R"({\rtf1 Plate\par})");

  // Ok leads to the save-as dialog, which here returns an .html name. The new file is written and
  // the .rtf file is never touched.
  d_.op.answers = {Answer::Ok};
  d_.save.answer = dir_.File("ticket.html");
  EXPECT_EQ(editor_.SaveFile(), SaveResult::Saved);
  EXPECT_EQ(d_.save.requests.back().file_name, "ticket.html");
  EXPECT_EQ(editor_.caption(), "ticket.html");
  EXPECT_EQ(ReadFile(rtf), R"({\rtf1 Plate\par})");
  EXPECT_FALSE(ReadFile(dir_.File("ticket.html")).empty());
}

TEST_F(TextEditorTest, UntitledGoesThroughSaveAsWithItsFilter) {
  editor_.SetFileName("Untitled01");
  editor_.TextChanged();
  // A cancelled dialog must keep the modified mark.
  d_.save.cancel = true;
  EXPECT_EQ(editor_.SaveFile(), SaveResult::Cancelled);
  ASSERT_EQ(d_.save.requests.size(), 1u);
  const SaveDialogRequest& r = d_.save.requests[0];
  EXPECT_EQ(r.file_name, "Untitled01");
  EXPECT_EQ(r.folder, "");
  EXPECT_EQ(r.filter, TextEditor::kSaveFilter);
  EXPECT_EQ(r.filter_index, 3);
  EXPECT_EQ(r.default_extension, ".rtf");
  EXPECT_TRUE(r.confirm_overwrite);
  EXPECT_TRUE(editor_.modified());

  d_.save.cancel = false;
  // A .txt answer switches the editor to plain text, and the LF in the control is written as CRLF.
  d_.save.answer = dir_.File("notes.txt");
  control_.text = "line\n";
  EXPECT_EQ(editor_.SaveFile(), SaveResult::Saved);
  EXPECT_EQ(editor_.caption(), "notes.txt");
  EXPECT_TRUE(editor_.plain());
  EXPECT_EQ(ReadFile(dir_.File("notes.txt")), "line\r\n");
  // Named now: the next save asks nothing.
  EXPECT_EQ(editor_.SaveFile(), SaveResult::Saved);
  EXPECT_EQ(d_.save.requests.size(), 2u);
}

TEST_F(TextEditorTest, AFileNamedUntitledAlwaysGoesThroughSaveAs) {
  const std::string path = dir_.File("Untitled notes.txt");
  WriteFile(path, "old\r\n");
  ASSERT_TRUE(editor_.LoadFile(path));
  control_.text = "new\n";
  // A name containing Untitled sends every save through save-as, even after the operator picked
  // that same name.
  d_.save.answer = path;  // the operator keeps the name
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(editor_.SaveFile(), SaveResult::Saved);
    EXPECT_EQ(d_.save.requests.size(), static_cast<std::size_t>(i));
  }
  EXPECT_EQ(ReadFile(path), "new\r\n");
}

TEST_F(TextEditorTest, CloseQuestionAndItsAnswers) {
  editor_.SetFileName("Untitled01");
  // With nothing changed, CloseQuery returns true without asking.
  EXPECT_TRUE(editor_.CloseQuery());  // unmodified: no question
  EXPECT_TRUE(d_.op.messages.empty());

  editor_.TextChanged();
  const Message question{"Save changes to Untitled01", "Confirm", Icon::Question,
                         Buttons::YesNoCancel};
  // Cancel keeps the window open; No closes it without any save dialog.
  d_.op.answers = {Answer::Cancel};
  EXPECT_FALSE(editor_.CloseQuery());
  ASSERT_EQ(d_.op.messages.size(), 1u);
  EXPECT_EQ(d_.op.messages[0], question);

  d_.op.answers = {Answer::No};
  EXPECT_TRUE(editor_.CloseQuery());
  EXPECT_TRUE(d_.save.requests.empty());

  // Yes, then a cancelled file dialog: the window closes without saving.
  d_.op.answers = {Answer::Yes};
  d_.save.cancel = true;
  EXPECT_TRUE(editor_.CloseQuery());
  EXPECT_EQ(d_.save.requests.size(), 1u);
  // Nothing was written, so reading the untitled path gives empty text.
  EXPECT_TRUE(testing::ReadFile(dir_.File("Untitled01")).empty());
}

TEST_F(TextEditorTest, AFailedWriteKeepsTheWindowOpenWithItsText) {
  const std::string path = dir_.File("held.txt");
  WriteFile(path, "kept\r\n");
  ASSERT_TRUE(editor_.LoadFile(path));
  // Holding the file makes the write fail with EACCES. The close question is message 0 and the
  // write error is message 1.
  SetHeld(path, true);
  control_.text = "changed\n";
  editor_.TextChanged();
  d_.op.answers = {Answer::Yes};
  // A failed save after Yes keeps the window open, with its modified mark and file name, and the
  // file on disk unchanged.
  EXPECT_FALSE(editor_.CloseQuery());
  ASSERT_EQ(d_.op.messages.size(), 2u);
  EXPECT_EQ(d_.op.messages[1].text, "Cannot create file \"" + path + "\". " + SystemErrorText(EACCES));
  EXPECT_EQ(d_.op.messages[1].title, "Folvane");
  EXPECT_EQ(d_.op.messages[1].icon, Icon::Error);
  EXPECT_TRUE(editor_.modified());
  EXPECT_EQ(editor_.file_name(), path);
  EXPECT_EQ(ReadFile(path), "kept\r\n");
}

TEST_F(TextEditorTest, AnUnreadableFileIsToldAndChangesNothing) {
  editor_.SetFileName("Untitled03");
  settings_.SourcePath = "before.imp";
  // A failed load leaves the editor's name and the settings' source path as they were.
  EXPECT_FALSE(editor_.LoadFile(dir_.File("gone.txt")));
  ASSERT_EQ(d_.op.messages.size(), 1u);
  // rfind at position 0 checks only that the text starts with the prefix, since the system error
  // text that follows is not fixed.
  EXPECT_EQ(d_.op.messages[0].text.rfind("Cannot open file \"" + dir_.File("gone.txt") + "\". ", 0),
            0u);
  EXPECT_EQ(editor_.file_name(), "Untitled03");
  EXPECT_EQ(settings_.SourcePath, "before.imp");
}

TEST_F(TextEditorTest, LoadingIsNoEdit) {
  WriteFile(dir_.File("a.txt"), "x");
  // This edit sets the modified mark before loading, and loading must clear it without sending a
  // change notice.
  editor_.TextChanged();
  host_.changes = 0;
  ASSERT_TRUE(editor_.LoadFile(dir_.File("a.txt")));
  EXPECT_FALSE(editor_.modified());
  EXPECT_EQ(host_.changes, 0);
}

TEST_F(TextEditorTest, EditMenuFollowsSelectionAndClipboard) {
  // Builds one digit per non-separator Edit item: 1 enabled, 0 disabled.
  auto states = [&] {
    std::string s;
    const Menu edit = editor_.Menus(false)[1];
    for (const MenuItem& item : edit.items) {
      if (!item.separator()) s += item.enabled ? '1' : '0';
    }
    return s;
  };
  // Cut, Copy, Paste, Delete, Select all
  EXPECT_EQ(states(), "00001");
  // A selection enables Cut, Copy and Delete. Paste waits until the opened Edit menu reports
  // clipboard content, and deselecting leaves Paste and Select all on.
  editor_.SelectionChanged(true);
  EXPECT_TRUE(host_.selected);
  EXPECT_EQ(states(), "11011");
  editor_.EditMenuOpened(true);
  EXPECT_EQ(states(), "11111");
  editor_.SelectionChanged(false);
  EXPECT_EQ(states(), "00101");
  // The popup has four items with Help Context last, and its third item is enabled here.
  const Menu popup = editor_.Popup();
  ASSERT_EQ(popup.items.size(), 4u);
  EXPECT_EQ(popup.items[3].caption, "Help Context");
  EXPECT_TRUE(popup.items[2].enabled);
}

TEST_F(TextEditorTest, MenusInTheirOrder) {
  auto captions = [](const Menu& m) {
    std::string s;
    for (const MenuItem& item : m.items) s += (item.separator() ? "-" : item.caption) + "|";
    return s;
  };
  // Menus(true) adds Preferences and a second separator to the File menu, and the third menu is
  // checked only by its caption.
  const auto with = editor_.Menus(true);
  ASSERT_EQ(with.size(), 4u);
  EXPECT_EQ(captions(with[0]),
            "&New|&Open...|&Close|&Save|Save &as...|&Print|Printer setup...|-|Preferences|-|E&xit|");
  EXPECT_EQ(captions(editor_.Menus(false)[0]),
            "&New|&Open...|&Close|&Save|Save &as...|&Print|Printer setup...|-|E&xit|");
  EXPECT_EQ(captions(with[1]), "Cu&t|&Copy|&Paste|De&lete|-|Select &all|");
  EXPECT_EQ(with[2].caption, "Search");
  EXPECT_EQ(captions(with[3]), "&Left|&Right|&Center|-|&Word wrap|-|&Font...|");
}

TEST_F(TextEditorTest, AlignmentWordWrapAndFont) {
  auto checks = [&] {
    std::string s;
    const Menu character = editor_.Menus(false)[3];
    for (const MenuItem& item : character.items) {
      if (item.checkable) s += item.checked ? '1' : '0';
    }
    return s;
  };
  EXPECT_EQ(checks(), "1001");  // Left, Right, Center, Word wrap
  // Choosing Center moves the check from Left to Center, and the Word wrap command turns wrapping
  // off.
  editor_.Run(Command::AlignCenter);
  EXPECT_EQ(control_.alignment, Alignment::Center);
  editor_.Run(Command::WordWrap);
  EXPECT_FALSE(control_.word_wrap);
  EXPECT_EQ(checks(), "0010");

  // The font dialog starts from the editor's font, and its answer goes to the selection only. A
  // cancelled dialog leaves the selection font unchanged.
  d_.font.answer = Font{"DejaVu Serif", 14, false, true};
  editor_.Run(Command::Font);
  ASSERT_EQ(d_.font.asked.size(), 1u);
  EXPECT_EQ(d_.font.asked[0], editor_.editor_font());
  EXPECT_EQ(control_.selection_font, d_.font.answer);
  d_.font.cancel = true;
  control_.selection_font = Font{};
  editor_.Run(Command::Font);
  EXPECT_EQ(control_.selection_font, Font{});
}

TEST_F(TextEditorTest, PrintsWithTheFileNameAsTitleAndPassesErrorsOn) {
  editor_.SetFileName("Untitled01");
  // Declining the print dialog prints nothing. Confirming prints once with the file name as title,
  // and a print error from the control is shown as an error message.
  d_.print.confirm = false;
  editor_.PrintFile();
  EXPECT_TRUE(control_.printed.empty());
  d_.print.confirm = true;
  editor_.PrintFile();
  EXPECT_EQ(control_.printed, std::vector<std::string>{"Untitled01"});
  control_.print_error = "The printer is out of paper";
  editor_.PrintFile();
  ASSERT_EQ(d_.op.messages.size(), 1u);
  EXPECT_EQ(d_.op.messages[0].text, "The printer is out of paper");
  EXPECT_EQ(d_.op.messages[0].icon, Icon::Error);
}

}  // namespace
}  // namespace folvane
