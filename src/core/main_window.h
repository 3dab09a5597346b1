// The main window's logic: the frame that hosts the text editor windows and
// launches Folvane's other windows. It holds the menus and tool bar as data, the
// window size it asks for (the launcher bar or the editing size), the status line,
// the editor windows with their numbering, file drops, OpenByType, find and
// replace, help and closing.
//
// Windows that other parts of the program build plug in with Register(): their
// menu and tool bar entries appear once they are registered, and OpenByType hands
// them the Templates and Publications it routes to them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/edit_control.h"
#include "core/help.h"
#include "core/job_settings.h"
#include "core/menu.h"
#include "core/open_by_type.h"
#include "core/text_editor.h"

namespace folvane {

/// The windows the main window launches besides the text editors.
enum class Tool { Preferences, Template, Pub, Imposition, About };
inline constexpr int kToolCount = 5;

/// A window of Folvane that the main window opens.
class ToolWindow {
 public:
  virtual ~ToolWindow() = default;
  /// The menu command or tool bar button: shows the window (the tools modally).
  virtual void Launch() = 0;
  /// A Template or Publication that OpenByType routed to this window.
  virtual void Open(const OpenDecision& decision) {
    (void)decision;
    Launch();
  }
};

/// The child windows as the window system makes them.
class EditorWindows {
 public:
  virtual ~EditorWindows() = default;
  /// Makes and shows the child window of `editor`; returns its edit control.
  virtual EditControl& CreateEditorWindow(TextEditor& editor) = 0;
  /// Removes the child window; `editor` is destroyed right after.
  virtual void DestroyEditorWindow(TextEditor& editor) = 0;
  virtual void ActivateEditorWindow(TextEditor& editor) = 0;
  /// Command::Tile, Command::Cascade or Command::ArrangeIcons.
  virtual void ArrangeEditorWindows(Command how) = 0;
};

/// The find and replace dialogs; their buttons call back FindConfirmed, FindNext,
/// ReplaceOne and ReplaceAll.
class SearchDialogs {
 public:
  virtual ~SearchDialogs() = default;
  virtual void ShowFind(const SearchOptions& options) = 0;
  virtual void ShowReplace(const SearchOptions& options, const std::string& replacement) = 0;
};

/// A size the window asks the view for: the client area below the menu bar
/// (tool bar, child windows and status bar) or the whole window.
struct SizeRequest {
  bool client = true;
  int width = 0;
  int height = 0;
  int serial = 0;  ///< counts the requests, so the view applies each one once

  bool operator==(const SizeRequest&) const = default;
};

class MainWindow final : public EditorHost {
 public:
  static constexpr const char* kCaption = "Folvane";
  static constexpr int kHelpTopic = 4000;
  static constexpr const char* kOpenFilter =
      "Folvane Files (*.imp)|*.imp|Publications (*.imb)|*.imb|Rich text files (*.rtf)|*.rtf|"
      "Plain text files (*.txt)|*.txt|All files|*.*";

  /// What changed, for the view.
  enum Change : int { kMenus = 1, kToolBar = 2, kStatus = 4, kSize = 8 };

  MainWindow(Dialogs& dialogs, JobSettings& settings, AppValues& app, Help& help,
             EditorWindows& windows, SearchDialogs& search);
  ~MainWindow() override;

  void Register(Tool tool, ToolWindow& window);
  bool has(Tool tool) const { return tools_[static_cast<int>(tool)] != nullptr; }

  /// The settings file was read at start-up (the loaded mark).
  void SetLoaded(bool loaded) { loaded_ = loaded; }
  bool loaded() const { return loaded_; }
  /// The first show: the command-line arguments, joined, open by type.
  void FirstShow(const std::string& arguments);
  void SetStatus(const std::string& text);

  /// A menu command or tool bar button; `index` picks a window for ShowWindow.
  void Run(Command command, int index = 0);
  void NewEditor();
  void OpenEditor();
  /// Files dropped on the window, in drop order.
  void DropFiles(const std::vector<std::string>& paths);
  void OpenByType(const std::string& path);

  /// The window system activated a child window (nullptr: none is active).
  void EditorActivated(TextEditor* editor);
  /// Asks `editor` about unsaved changes and closes it when it may; true when
  /// closed.
  bool CloseEditor(TextEditor& editor);
  /// Closing the main window: every editor window asks first, then the settings
  /// file is written. False when an editor window stays open.
  bool CloseQuery();
  void ClipboardChanged(bool has_text);

  /// The find dialog was confirmed: its text is searched for at once.
  void FindConfirmed(const SearchOptions& options);
  /// Searches the active editor window from its selection on.
  bool FindNext();
  /// The replace dialog's buttons.
  void ReplaceFindNext(const SearchOptions& options, const std::string& replacement);
  void ReplaceOne(const SearchOptions& options, const std::string& replacement);
  void ReplaceAll(const SearchOptions& options, const std::string& replacement);

  // EditorHost
  void EditorTextChanged(TextEditor& editor) override;
  void EditorSelectionChanged(TextEditor& editor, bool selected) override;
  void EditorSaved(TextEditor& editor) override;

  std::vector<Menu> Menus() const;
  std::vector<ToolButton> ToolBar() const;
  const std::string& status() const { return status_; }
  const SizeRequest& size_request() const { return size_; }
  int child_count() const { return child_count_; }
  TextEditor* current_editor() const { return current_; }
  TextEditor* active_editor() const { return active_; }
  std::vector<TextEditor*> editors() const;
  const SearchOptions& search() const { return search_; }
  const std::string& replacement() const { return replacement_; }

  /// Told what changed (a combination of Change).
  std::function<void(int)> changed;

  static Message NotFound(const std::string& text);

 private:
  TextEditor& CreateEditor();
  void DestroyEditor(TextEditor& editor);
  void RequestSize(bool client, int width, int height);
  void Launch(Tool tool, bool launcher_size);
  void Notify(int changes);
  ToolWindow* tool(Tool t) const { return tools_[static_cast<int>(t)]; }

  Dialogs& dialogs_;
  JobSettings& settings_;
  AppValues& app_;
  Help& help_;
  EditorWindows& windows_;
  SearchDialogs& search_dialogs_;
  std::array<ToolWindow*, kToolCount> tools_{};

  bool loaded_ = true;
  std::string status_;
  SizeRequest size_;
  std::vector<std::unique_ptr<TextEditor>> editors_;
  int child_count_ = 0;
  TextEditor* current_ = nullptr;
  TextEditor* active_ = nullptr;
  bool save_enabled_ = false;
  bool cut_copy_enabled_ = false;
  bool clipboard_has_text_ = false;
  SearchOptions search_;
  std::string replacement_;
};

}  // namespace folvane
