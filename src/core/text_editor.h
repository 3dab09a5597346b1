// The text editor window's logic: a file shown as plain or rich text, its name and
// caption, the modified mark, the load, save, save-as, print and close flows with
// their messages, and the states of its menus. The window's edit control is passed
// in once the view has made it.
#pragma once

#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/edit_control.h"
#include "core/job_settings.h"
#include "core/menu.h"
#include "core/text_file.h"

namespace folvane {

class TextEditor;

/// The main window as an editor window tells it about itself.
class EditorHost {
 public:
  virtual ~EditorHost() = default;
  /// The operator changed the text.
  virtual void EditorTextChanged(TextEditor& editor) = 0;
  /// The selection changed; `selected` when at least one character is selected.
  virtual void EditorSelectionChanged(TextEditor& editor, bool selected) = 0;
  /// A save changed the window's name or cleared its modified mark.
  virtual void EditorSaved(TextEditor& editor) = 0;
};

enum class SaveResult { Saved, Cancelled, Failed };

class TextEditor {
 public:
  static constexpr const char* kDefaultName = "Untitled";
  static constexpr const char* kSaveFilter =
      "Rich text files (*.rtf)|*.rtf|Plain text files (*.txt)|*.txt|Folvane files "
      "(*.imp)|*.imp|All files|*.*";
  /// The help topic of the window, opened by the popup menu's "Help Context".
  static constexpr int kHelpTopic = 4100;

  TextEditor(Dialogs& dialogs, JobSettings& settings, EditorHost& host);

  /// Binds the window's edit control and gives it the initial look.
  void Attach(EditControl& control);

  /// A new window's generated name: its file name and caption.
  void SetFileName(const std::string& name);
  /// Shows the file; false (after telling the operator) when it cannot be read,
  /// and then the window keeps its text and name.
  bool LoadFile(const std::string& path);
  SaveResult SaveFile();
  SaveResult SaveFileAs();
  void PrintFile();
  void PrinterSetup();
  /// Asks about unsaved changes; true when the window may close.
  bool CloseQuery();

  /// Reactions of the edit control.
  void TextChanged();
  void SelectionChanged(bool selected);
  /// Opening the Edit menu or the popup: Paste is enabled exactly when the
  /// clipboard holds text.
  void EditMenuOpened(bool clipboard_has_text);

  /// The commands of the window's own menus and popup.
  void Run(Command command);

  const std::string& file_name() const { return file_name_; }
  const std::string& caption() const { return caption_; }
  bool plain() const { return plain_; }
  bool modified() const { return modified_; }
  /// The window shows a file: it was loaded or saved (a new window is only named).
  bool shows_file() const { return shows_file_; }
  bool has_selection() const { return has_selection_; }
  bool word_wrap() const { return word_wrap_; }
  Alignment alignment() const { return alignment_; }
  const Font& editor_font() const { return editor_font_; }
  const TextEncoding& encoding() const { return encoding_; }
  EditControl* control() const { return control_; }

  /// The window's menus, merged into the main window's menu bar while it is
  /// active: "&File", "&Edit", "Search", "&Character". The File menu carries
  /// "Preferences" when the program has that dialog.
  std::vector<Menu> Menus(bool with_preferences) const;
  Menu Popup() const;

  /// The plain-text rule: ".TXT", ".IMP" and ".IMB", compared in upper case.
  static bool IsPlainTextName(const std::string& path);

  static Message SaveChangesQuestion(const std::string& file_name);
  static Message OpenError(const std::string& path, const std::string& error);
  static Message CreateError(const std::string& path, const std::string& error);
  static Message RichTextAsHtml();

 private:
  /// Saves under FileName as it stands, in the mode its extension gives.
  SaveResult SaveNamed();
  SaveResult Write(const std::string& path);
  void Rename(const std::string& path);

  Dialogs& dialogs_;
  JobSettings& settings_;
  EditorHost& host_;
  EditControl* control_ = nullptr;

  std::string file_name_;
  std::string caption_;
  bool plain_ = false;
  bool modified_ = false;
  bool shows_file_ = false;
  bool loading_ = false;
  bool has_selection_ = false;
  bool clipboard_has_text_ = false;
  bool word_wrap_ = true;
  Alignment alignment_ = Alignment::Left;
  Font editor_font_;
  TextEncoding encoding_;
};

}  // namespace folvane
