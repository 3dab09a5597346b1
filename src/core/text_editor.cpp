/*
 * Implements the editor window's logic against three injected collaborators: Dialogs for questions
 * and file choosers, JobSettings whose SourcePath is set on each load, and the EditorHost that
 * hears of edits, selection changes and saves. Loading chooses between plain text, RTF shown as
 * HTML and sniffed HTML. Saving runs SaveFile, then SaveFileAs while the name is still generated,
 * then SaveNamed, then Write. The edit control's callbacks keep the modified and selection marks
 * that Menus and Popup turn into enabled and checked items. Attach must come before any load, save
 * or print, since those use the control without a check.
 */
#include "core/text_editor.h"

#include <cerrno>

#include "core/paths.h"
#include "core/product.h"
#include "core/text.h"

namespace folvane {
namespace {

MenuItem Item(Command command, const char* caption, const char* shortcut = "",
              bool enabled = true) {
  return MakeItem(command, caption, "", shortcut, enabled);
}

// An item with a check mark, used for the alignment choices and word wrap.
MenuItem Check(Command command, const char* caption, bool checked) {
  MenuItem item = Item(command, caption);
  item.checkable = true;
  item.checked = checked;
  return item;
}

}  // namespace

TextEditor::TextEditor(Dialogs& dialogs, JobSettings& settings, EditorHost& host)
    : dialogs_(dialogs), settings_(settings), host_(host) {
  // Bold and fixed-pitch, so that the columns of Templates line up.
  editor_font_.family = "Monospace";
  editor_font_.point_size = 10;
  editor_font_.bold = true;
  editor_font_.fixed_pitch = true;
}

void TextEditor::Attach(EditControl& control) {
  control_ = &control;
  control_->SetEditorFont(editor_font_);
  control_->SetWordWrap(word_wrap_);
}

bool TextEditor::IsPlainTextName(const std::string& path) {
  // Only the extension decides, compared in upper case: "notes.txt" and "NOTES.Imp" are plain,
  // while "notes.rtf" or a name without an extension is not.
  const std::string extension = ToUpper(ExtensionOf(path));
  return extension == ".TXT" || extension == ".IMP" || extension == ".IMB";
}

void TextEditor::SetFileName(const std::string& name) { Rename(name); }

void TextEditor::Rename(const std::string& path) {
  file_name_ = path;
  caption_ = NamePart(path);
}

bool TextEditor::LoadFile(const std::string& path) {
  std::string bytes, error;
  if (!ReadTextFile(path, bytes, error)) {
    dialogs_.op.Tell(OpenError(path, error));
    return false;
  }
  Rename(path);
  plain_ = IsPlainTextName(path);
  // While loading_ is set, TextChanged calls fired by SetText are ignored, so a fresh load does
  // not count as an edit.
  loading_ = true;
  if (plain_) {
    // DecodeText also records in encoding_ whether the file was Latin-1 and used CRLF, so Write
    // can put the text back the same way.
    control_->SetText(DecodeText(bytes, encoding_), TextFormat::Plain);
  } else if (IsRtf(bytes)) {
    // Read for showing only: a save writes the rich format, HTML (see SaveFile).
    control_->SetText(RtfToHtml(bytes), TextFormat::Html);
    // The RTF bytes were never decoded, so no Latin-1 or CRLF record from an earlier file carries
    // over to the HTML written later.
    encoding_ = TextEncoding{};
  } else {
    const std::string text = DecodeText(bytes, encoding_);
    // Neither plain by name nor RTF: the decoded text is shown as HTML only when it starts like
    // markup, otherwise as plain text.
    control_->SetText(text, LooksLikeHtml(text) ? TextFormat::Html : TextFormat::Plain);
  }
  loading_ = false;
  modified_ = false;
  shows_file_ = true;
  has_selection_ = false;
  settings_.SourcePath = path;
  return true;
}

SaveResult TextEditor::SaveFile() {
  // Compares the first 8 characters of the caption, the length of "Untitled", so "Untitled3.rtf"
  // still counts as a generated name and goes to Save as.
  if (caption_.compare(0, 8, kDefaultName) == 0) return SaveFileAs();
  return SaveNamed();
}

SaveResult TextEditor::SaveNamed() {
  // The mode is taken from the current name on every save, so text saved as "x.txt" is written
  // without markup whatever it was loaded as.
  plain_ = IsPlainTextName(file_name_);
  if (!plain_ && ToUpper(ExtensionOf(file_name_)) == ".RTF") {
    // The rich format is HTML: it is not written under an RTF name unasked.
    if (dialogs_.op.Ask(RichTextAsHtml()) != Answer::Ok) return SaveResult::Cancelled;
    // The dialog proposes the same folder and base name with ".html"; the chosen path replaces
    // file_name_, and the host is told before the write.
    SaveDialogRequest request;
    request.folder = DirectoryPart(file_name_);
    request.file_name = NamePart(WithExtension(file_name_, ".html"));
    request.filter = "HTML files (*.html)|*.html|All files|*.*";
    request.default_extension = ".html";
    std::string path;
    if (!dialogs_.save.Ask(request, path) || path.empty()) return SaveResult::Cancelled;
    Rename(path);
    host_.EditorSaved(*this);
  }
  return Write(file_name_);
}

SaveResult TextEditor::Write(const std::string& path) {
  // Plain mode takes the control's text without markup, rich mode takes it as HTML; EncodeText
  // then restores the line ends and Latin-1 recorded at load.
  const std::string text = control_->Text(plain_ ? TextFormat::Plain : TextFormat::Html);
  // A held file stays as it is: replacing it by a rename would get round the
  // read-only mode the operator gave it.
  std::string error;
  if (IsHeld(path)) {
    error = SystemErrorText(EACCES);
  } else if (ReplaceFile(path, EncodeText(text, encoding_), error)) {
    modified_ = false;
    shows_file_ = true;
    host_.EditorSaved(*this);
    return SaveResult::Saved;
  }
  // A held file and a failed replace both end here, reported with the path and the system's error
  // text; modified_ stays set.
  dialogs_.op.Tell(CreateError(path, error));
  return SaveResult::Failed;
}

SaveResult TextEditor::SaveFileAs() {
  SaveDialogRequest request;
  request.folder = DirectoryPart(file_name_);
  request.file_name = NamePart(file_name_);
  request.filter = kSaveFilter;
  request.filter_index = 3;
  request.default_extension = ".rtf";
  request.confirm_overwrite = true;
  std::string path;
  if (!dialogs_.save.Ask(request, path) || path.empty()) return SaveResult::Cancelled;
  // The window keeps the new name even if the write then fails; a ".rtf" name chosen for rich text
  // leads SaveNamed to the HTML question.
  Rename(path);
  host_.EditorSaved(*this);
  // The chosen name is saved as it is, even one that begins with "Untitled":
  // going back to SaveFile would ask for a name again and again.
  return SaveNamed();
}

void TextEditor::PrintFile() {
  // A cancelled print dialog does nothing; a failed print shows the control's own error text.
  if (!dialogs_.print.Ask()) return;
  std::string error;
  if (!control_->Print(file_name_, error)) {
    dialogs_.op.Tell(Message{error, kApplicationTitle, Icon::Error, Buttons::Ok});
  }
}

void TextEditor::PrinterSetup() { dialogs_.print.Setup(); }

bool TextEditor::CloseQuery() {
  if (!modified_) return true;
  // Only a modified window asks; Cancel, or any answer other than Yes or No, keeps it open.
  switch (dialogs_.op.Ask(SaveChangesQuestion(file_name_))) {
    case Answer::Yes:
      // A cancelled file dialog still closes the window; a failed write keeps it.
      return SaveFile() != SaveResult::Failed;
    case Answer::No:
      return true;
    default:
      return false;
  }
}

void TextEditor::TextChanged() {
  if (loading_) return;
  modified_ = true;
  host_.EditorTextChanged(*this);
}

void TextEditor::SelectionChanged(bool selected) {
  has_selection_ = selected;
  host_.EditorSelectionChanged(*this, selected);
}

// Only remembered here; Menus and Popup read it to enable Paste.
void TextEditor::EditMenuOpened(bool clipboard_has_text) { clipboard_has_text_ = clipboard_has_text; }

void TextEditor::Run(Command command) {
  // Without an attached control every command is ignored.
  if (!control_) return;
  switch (command) {
    case Command::Cut: control_->Cut(); break;
    case Command::Copy: control_->Copy(); break;
    case Command::Paste: control_->Paste(); break;
    case Command::Delete: control_->DeleteSelection(); break;
    case Command::SelectAll: control_->SelectAll(); break;
    case Command::SaveFile: SaveFile(); break;
    case Command::SaveFileAs: SaveFileAs(); break;
    case Command::PrintFile: PrintFile(); break;
    case Command::PrinterSetup: PrinterSetup(); break;
    case Command::AlignLeft:
    case Command::AlignRight:
    case Command::AlignCenter:
      // The chosen alignment is kept so the Character menu can check the matching item.
      alignment_ = command == Command::AlignLeft    ? Alignment::Left
                   : command == Command::AlignRight ? Alignment::Right
                                                    : Alignment::Center;
      control_->SetAlignment(alignment_);
      break;
    case Command::WordWrap:
      word_wrap_ = !word_wrap_;
      control_->SetWordWrap(word_wrap_);
      break;
    case Command::Font: {
      // The dialog starts from the editor font, not the selection's, and the choice applies to the
      // selection only; editor_font_ never changes here.
      Font font = editor_font_;
      if (dialogs_.font.Ask(font)) control_->SetSelectionFont(font);
      break;
    }
    // Commands such as Find, NewEditor or Exit are ignored here.
    default: break;
  }
}

std::vector<Menu> TextEditor::Menus(bool with_preferences) const {
  Menu file{"EditorFileMenu", "&File", {}};
  file.items = {Item(Command::NewEditor, "&New"),       Item(Command::OpenEditor, "&Open..."),
                Item(Command::CloseEditor, "&Close"),   Item(Command::SaveFile, "&Save"),
                Item(Command::SaveFileAs, "Save &as..."), Item(Command::PrintFile, "&Print"),
                Item(Command::PrinterSetup, "Printer setup..."), Separator()};
  if (with_preferences) {
    file.items.push_back(Item(Command::Preferences, "Preferences"));
    file.items.push_back(Separator());
  }
  file.items.push_back(Item(Command::Exit, "E&xit"));

  Menu edit{"EditMenu", "&Edit", {}};
  // Cut, Copy and Delete follow the last SelectionChanged report, and Paste follows the last
  // EditMenuOpened report.
  edit.items = {Item(Command::Cut, "Cu&t", "Ctrl+X", has_selection_),
                Item(Command::Copy, "&Copy", "Ctrl+C", has_selection_),
                Item(Command::Paste, "&Paste", "Ctrl+V", clipboard_has_text_),
                Item(Command::Delete, "De&lete", "Ctrl+D", has_selection_), Separator(),
                Item(Command::SelectAll, "Select &all", "Ctrl+A")};

  Menu search{"SearchMenu", "Search", {}};
  search.items = {Item(Command::Find, "&Find...", "Ctrl+F"),
                  Item(Command::FindNext, "Find &Next", "F3"),
                  Item(Command::Replace, "&Replace", "Ctrl+R")};

  Menu character{"CharacterMenu", "&Character", {}};
  character.items = {Check(Command::AlignLeft, "&Left", alignment_ == Alignment::Left),
                     Check(Command::AlignRight, "&Right", alignment_ == Alignment::Right),
                     Check(Command::AlignCenter, "&Center", alignment_ == Alignment::Center),
                     Separator(),
                     Check(Command::WordWrap, "&Word wrap", word_wrap_),
                     Separator(),
                     Item(Command::Font, "&Font...")};
  return {file, edit, search, character};
}

Menu TextEditor::Popup() const {
  Menu popup{"EditorPopup", "", {}};
  // Enabled the same way as the Edit menu, but without shortcut texts.
  popup.items = {Item(Command::Cut, "Cu&t", "", has_selection_),
                 Item(Command::Copy, "&Copy", "", has_selection_),
                 Item(Command::Paste, "&Paste", "", clipboard_has_text_),
                 Item(Command::HelpContext, "Help Context")};
  return popup;
}

Message TextEditor::SaveChangesQuestion(const std::string& file_name) {
  return Message{"Save changes to " + file_name, "Confirm", Icon::Question, Buttons::YesNoCancel};
}

Message TextEditor::OpenError(const std::string& path, const std::string& error) {
  return Message{"Cannot open file \"" + path + "\". " + error, kApplicationTitle, Icon::Error,
                 Buttons::Ok};
}

Message TextEditor::CreateError(const std::string& path, const std::string& error) {
  return Message{"Cannot create file \"" + path + "\". " + error, kApplicationTitle, Icon::Error,
                 Buttons::Ok};
}

Message TextEditor::RichTextAsHtml() {
  return Message{
      "Folvane writes rich text as HTML, not as RTF.\nChoose a name for the HTML file.",
      "Save rich text", Icon::Information, Buttons::OkCancel};
}

}  // namespace folvane
