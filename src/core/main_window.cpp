/*
 * Implements MainWindow's behaviour. Menu commands and tool bar buttons arrive at Run, which acts
 * itself, launches a registered ToolWindow, or passes the command on to the active TextEditor.
 * Editors are owned by editors_ and are made and removed only through CreateEditor and
 * DestroyEditor, which keep current_ and active_ pointing at live editors. Methods that change
 * menus, tool bar, status or size report it through Notify as a Change bit mask, and the view then
 * reads Menus, ToolBar, status and size_request again. search_ and replacement_ are shared by the
 * find and replace dialog callbacks and FindNext.
 */
#include "core/main_window.h"

#include <algorithm>

#include "core/paths.h"
#include "core/product.h"
#include "core/settings_file.h"
#include "core/text.h"

namespace folvane {
namespace {

// The launcher bar size is requested before a tool window is launched from the tool menus; the
// editing size is requested for the large New and Open buttons and for dropped text files;
// kOpenedWidth is used once OpenByType routes a file.
constexpr int kLauncherWidth = 450;
constexpr int kOpenedWidth = 425;  // after OpenByType
constexpr int kLauncherHeight = 50;
constexpr int kEditingWidth = 800;
constexpr int kEditingHeight = 600;

// Wrappers that let the menu and tool bar lists leave out the shortcut and enabled arguments.
MenuItem Item(Command command, const char* caption, const char* name, const char* shortcut = "",
              bool enabled = true) {
  return MakeItem(command, caption, name, shortcut, enabled);
}

ToolButton Button(Command command, const char* name, const char* hint, const char* icon,
                  const char* shortcut = "", bool enabled = true) {
  return ToolButton{command, name, hint, icon, shortcut, enabled};
}

/// What a window of the program that is not registered is called in messages.
const char* ToolName(Tool tool) {
  switch (tool) {
    case Tool::Preferences: return "preferences dialog";
    case Tool::Template: return "Template editor";
    case Tool::Pub: return "Publication window";
    case Tool::Imposition: return "job setup dialog";
    case Tool::About: return "about box";
  }
  // Reached only for a value outside the enum, which the switch does not cover.
  return "window";
}

// Honours the match-case option, so ReplaceOne replaces a selection only under the same case rule
// the search uses.
bool SameText(const std::string& a, const std::string& b, bool match_case) {
  return match_case ? a == b : EqualsIgnoreCase(a, b);
}

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, JobSettings& settings, AppValues& app, Help& help,
                       EditorWindows& windows, SearchDialogs& search)
    : dialogs_(dialogs),
      settings_(settings),
      app_(app),
      help_(help),
      windows_(windows),
      search_dialogs_(search) {
  // The first request has serial 1, so the view applies the launcher size once at start.
  size_ = SizeRequest{true, kLauncherWidth, kLauncherHeight, 1};
}

MainWindow::~MainWindow() = default;

// Menus and ToolBar test has(), so a window's entries appear as soon as it is registered.
// Registering the same Tool again replaces the pointer. Only the raw pointer is kept, so the
// window must outlive its use here.
void MainWindow::Register(Tool t, ToolWindow& window) {
  tools_[static_cast<int>(t)] = &window;
  Notify(kMenus | kToolBar);
}

// With no changed callback set, the notification is dropped.
void MainWindow::Notify(int changes) {
  if (changed) changed(changes);
}

void MainWindow::SetStatus(const std::string& text) {
  status_ = text;
  Notify(kStatus);
}

// Each request gets a new serial, so the view applies two identical sizes asked for in a row both
// times.
void MainWindow::RequestSize(bool client, int width, int height) {
  size_ = SizeRequest{client, width, height, size_.serial + 1};
  Notify(kSize);
}

// Without arguments the window keeps the launcher size.
void MainWindow::FirstShow(const std::string& arguments) {
  if (!arguments.empty()) OpenByType(arguments);
}

void MainWindow::Run(Command command, int index) {
  // Commands that act on an editor window use the active one, not current_; with none active they
  // do nothing.
  TextEditor* editor = active_;
  switch (command) {
    case Command::NewEditor: NewEditor(); break;
    case Command::OpenEditor: OpenEditor(); break;
    // The large variants resize the whole window (client false), not just the client area, before
    // the editor window is made.
    case Command::NewEditorLarge:
      RequestSize(false, kEditingWidth, kEditingHeight);
      NewEditor();
      break;
    case Command::OpenEditorLarge:
      RequestSize(false, kEditingWidth, kEditingHeight);
      OpenEditor();
      break;
    // Saves the editor whose state the Save button shows; with none, nothing happens.
    case Command::SaveCurrent:
      if (current_) current_->SaveFile();
      break;
    case Command::Preferences: Launch(Tool::Preferences, false); break;
    case Command::Template: Launch(Tool::Template, true); break;
    case Command::Pub: Launch(Tool::Pub, true); break;
    case Command::Imposition: Launch(Tool::Imposition, true); break;
    case Command::About: Launch(Tool::About, false); break;
    case Command::Tile:
    case Command::Cascade:
    // The three arrangements share one call; the window system tells them apart by the command.
    case Command::ArrangeIcons: windows_.ArrangeEditorWindows(command); break;
    case Command::ShowWindow:
      // index comes from the Window menu item; an index outside editors_ is ignored.
      if (index >= 0 && index < static_cast<int>(editors_.size())) {
        windows_.ActivateEditorWindow(*editors_[static_cast<std::size_t>(index)]);
      }
      break;
    case Command::HelpContents:
    case Command::HelpTopicSearch:  // there is no separate index page
      help_.ShowContents();
      break;
    case Command::HelpTutorials: help_.ShowTutorials(); break;
    case Command::HelpContext: help_.ShowTopic(TextEditor::kHelpTopic); break;
    case Command::Find: search_dialogs_.ShowFind(search_); break;
    case Command::FindNext: FindNext(); break;
    case Command::Replace:
      // The search text is prefilled with the selection, but the previous text is kept when
      // nothing is selected.
      if (current_ && current_->control()) {
        const std::string selected = current_->control()->SelectedText();
        if (!selected.empty()) search_.text = selected;
      }
      search_dialogs_.ShowReplace(search_, replacement_);
      break;
    case Command::CloseEditor:
      if (editor) CloseEditor(*editor);
      break;
    // Undo is not passed on to the editor, and None is the separator command.
    case Command::Undo:
    case Command::Exit:  // the view closes the window, which runs CloseQuery
    case Command::None:
      break;
    default:
      // Any other command belongs to the editor window; menus are rebuilt afterwards because the
      // editor's command may change what its menus show.
      if (editor) {
        editor->Run(command);
        Notify(kMenus);
      }
      break;
  }
}

// An unregistered tool is a no-op. Template, Pub and Imposition first shrink the main window back
// to the launcher bar; Preferences and About keep the current size.
void MainWindow::Launch(Tool t, bool launcher_size) {
  ToolWindow* window = tool(t);
  if (!window) return;
  if (launcher_size) RequestSize(true, kLauncherWidth, kLauncherHeight);
  window->Launch();
}

TextEditor& MainWindow::CreateEditor() {
  // editors_ owns every editor. The new editor gets its child window and the clipboard state and
  // becomes current_, but not active_ until the caller runs EditorActivated after naming or
  // loading it.
  editors_.push_back(std::make_unique<TextEditor>(dialogs_, settings_, *this));
  TextEditor& editor = *editors_.back();
  editor.Attach(windows_.CreateEditorWindow(editor));
  editor.EditMenuOpened(clipboard_has_text_);
  current_ = &editor;
  return editor;
}

// The child window goes while the editor still exists; current_ and active_ are cleared before
// erase destroys the editor, so neither points at freed memory.
void MainWindow::DestroyEditor(TextEditor& editor) {
  windows_.DestroyEditorWindow(editor);
  if (current_ == &editor) current_ = nullptr;
  if (active_ == &editor) active_ = nullptr;
  std::erase_if(editors_, [&](const auto& e) { return e.get() == &editor; });
  save_enabled_ = false;  // closing a window disables Save
  Notify(kMenus | kToolBar);
}

void MainWindow::NewEditor() {
  TextEditor& editor = CreateEditor();
  // child_count_ only grows, so names are never reused after a window closes: the third New gives
  // kDefaultName followed by 03, and the hundredth gives 100, since %02d is only a minimum width.
  ++child_count_;
  editor.SetFileName(Format("%s%02d", TextEditor::kDefaultName, child_count_));
  EditorActivated(&editor);
}

void MainWindow::OpenEditor() {
  OpenDialogRequest request;
  // The dialog starts in the folder of the current source path; a cancel or an empty choice
  // creates no editor.
  request.folder = DirectoryPart(settings_.SourcePath);
  request.filter = kOpenFilter;
  request.filter_index = 1;
  std::string path;
  if (!dialogs_.open.Ask(request, path) || path.empty()) return;
  TextEditor& editor = CreateEditor();
  if (!editor.LoadFile(path)) {
    // Nothing to show: the new window goes again rather than stay empty.
    DestroyEditor(editor);
    return;
  }
  EditorActivated(&editor);
}

void MainWindow::DropFiles(const std::vector<std::string>& paths) {
  // Only .TXT and .RTF files, in any case, become editor windows, each at the editing size. The
  // first dropped path then always goes through OpenByType as well, which ignores anything but
  // .imb and .imp: dropping a.imp and b.txt opens b.txt in an editor and routes a.imp.
  if (paths.empty()) return;
  for (const std::string& path : paths) {
    const std::string extension = ToUpper(ExtensionOf(path));
    if (extension != ".TXT" && extension != ".RTF") continue;
    RequestSize(true, kEditingWidth, kEditingHeight);
    TextEditor& editor = CreateEditor();
    if (!editor.LoadFile(path)) {
      DestroyEditor(editor);
      continue;
    }
    EditorActivated(&editor);
  }
  OpenByType(paths.front());
}

void MainWindow::OpenByType(const std::string& path) {
  const OpenDecision decision = folvane::OpenByType(path, settings_);
  if (decision.target == OpenTarget::Nothing) return;
  // Only a routed Template or Publication narrows the window to the opened width; other file types
  // change nothing.
  RequestSize(true, kOpenedWidth, kLauncherHeight);
  // A decision for neither the Publication window nor the Template editor is job setup, which is
  // Tool::Imposition.
  const Tool t = decision.target == OpenTarget::PublicationWindow ? Tool::Pub
                 : decision.target == OpenTarget::TemplateEditor  ? Tool::Template
                                                                  : Tool::Imposition;
  if (ToolWindow* window = tool(t)) {
    window->Open(decision);
  } else {
    // The missing window is reported on the status line rather than in a dialog, e.g. "Cannot open
    // x.imb: this program has no Publication window".
    SetStatus("Cannot open " + NamePart(path) + ": this program has no " + ToolName(t));
  }
}

void MainWindow::EditorActivated(TextEditor* editor) {
  active_ = editor;
  if (editor) {
    // The Save button and Replace act on the window in front: saving another
    // window than the one whose Save state the button shows would be no save.
    current_ = editor;
    save_enabled_ = editor->modified();
    cut_copy_enabled_ = editor->has_selection();
    // Activating an editor that shows a file makes that file the source path, so the next Open
    // dialog starts in its folder.
    if (editor->shows_file()) settings_.SourcePath = editor->file_name();
  } else {
    // current_ and save_enabled_ are kept, so Save still applies to the last window that was in
    // front.
    cut_copy_enabled_ = false;
  }
  Notify(kMenus | kToolBar);
}

bool MainWindow::CloseEditor(TextEditor& editor) {
  // When the editor's CloseQuery returns false, the window stays and false is returned.
  if (!editor.CloseQuery()) return false;
  DestroyEditor(editor);
  return true;
}

bool MainWindow::CloseQuery() {
  // Editors are asked in list order and the first refusal stops the loop; nothing is destroyed
  // here, so every editor stays open either way.
  for (const auto& editor : editors_) {
    if (!editor->CloseQuery()) return false;
  }
  // Settings that were never read are not written over the file.
  if (loaded_) WriteSettings(SettingsFilePath(app_.InstallDir), settings_, dialogs_.op);
  return true;
}

void MainWindow::ClipboardChanged(bool has_text) {
  // Kept for editors created later and passed on to every open one now.
  clipboard_has_text_ = has_text;
  for (const auto& editor : editors_) editor->EditMenuOpened(has_text);
  Notify(kMenus | kToolBar);
}

void MainWindow::FindConfirmed(const SearchOptions& options) {
  search_ = options;
  FindNext();
}

bool MainWindow::FindNext() {
  // Searches active_, not current_. An empty search text opens the find dialog instead; a failed
  // search shows NotFound and returns false.
  if (!active_ || !active_->control()) return false;
  if (search_.text.empty()) {
    search_dialogs_.ShowFind(search_);
    return false;
  }
  if (active_->control()->Find(search_)) return true;
  dialogs_.op.Tell(NotFound(search_.text));
  return false;
}

void MainWindow::ReplaceFindNext(const SearchOptions& options, const std::string& replacement) {
  search_ = options;
  replacement_ = replacement;
  FindNext();
}

void MainWindow::ReplaceOne(const SearchOptions& options, const std::string& replacement) {
  search_ = options;
  replacement_ = replacement;
  // The options are stored even when nothing can be done, so the dialogs show them next time.
  if (!active_ || !active_->control() || search_.text.empty()) return;
  EditControl& control = *active_->control();
  // Replaces only a selection that still equals the search text, so a first press just finds. With
  // selection "cat" and text "Cat", match case off replaces; match case on only searches on.
  if (SameText(control.SelectedText(), search_.text, search_.match_case)) {
    control.ReplaceSelection(replacement_);
  }
  FindNext();
}

void MainWindow::ReplaceAll(const SearchOptions& options, const std::string& replacement) {
  search_ = options;
  replacement_ = replacement;
  if (!active_ || !active_->control() || search_.text.empty()) return;
  EditControl& control = *active_->control();
  int replaced = 0;
  // A replacement that contains the text is not searched again: Find goes on
  // from the end of the replaced selection.
  while (control.Find(search_)) {
    control.ReplaceSelection(replacement_);
    ++replaced;
  }
  // replaced only tells whether anything matched; no count is reported.
  if (replaced == 0) dialogs_.op.Tell(NotFound(search_.text));
}

void MainWindow::EditorTextChanged(TextEditor&) {
  save_enabled_ = true;
  Notify(kToolBar);
}

void MainWindow::EditorSelectionChanged(TextEditor& editor, bool selected) {
  // The editor argument is unused: the flag follows the latest selection change of whichever
  // editor reported it.
  cut_copy_enabled_ = selected;
  (void)editor;
  Notify(kToolBar | kMenus);
}

void MainWindow::EditorSaved(TextEditor& editor) {
  // Only the active editor drives the Save button; saving a window behind it leaves the button as
  // it is.
  if (&editor == active_) save_enabled_ = editor.modified();
  Notify(kToolBar | kMenus);
}

std::vector<TextEditor*> MainWindow::editors() const {
  std::vector<TextEditor*> list;
  for (const auto& e : editors_) list.push_back(e.get());
  return list;
}

std::vector<Menu> MainWindow::Menus() const {
  std::vector<Menu> menus;
  // With an editor active its own menus are used, told whether Preferences exists; otherwise a
  // minimal File menu stands in.
  if (active_) {
    menus = active_->Menus(has(Tool::Preferences));
  } else {
    Menu file{"FileMenu", "&File", {}};
    file.items = {Item(Command::NewEditor, "&New", "NewEditor"),
                  Item(Command::OpenEditor, "&Open...", "OpenEditor"), Separator()};
    if (has(Tool::Preferences)) {
      file.items.push_back(Item(Command::Preferences, "Preferences", "Preferences"));
      file.items.push_back(Separator());
    }
    file.items.push_back(Item(Command::Exit, "E&xit", "Exit"));
    menus.push_back(file);
  }

  Menu window{"WindowMenu", "&Window", {}};
  window.items = {Item(Command::Tile, "&Tile", "Tile"), Item(Command::Cascade, "&Cascade", "Cascade"),
                  Item(Command::ArrangeIcons, "&Arrange icons", "ArrangeIcons")};
  if (!editors_.empty()) window.items.push_back(Separator());
  for (std::size_t i = 0; i < editors_.size(); ++i) {
    MenuItem item;
    item.command = Command::ShowWindow;
    // Only the first nine windows get the accelerators &1 to &9; the tenth is captioned "10" and
    // its caption, with no '&'.
    item.caption = (i < 9 ? "&" + std::to_string(i + 1) : std::to_string(i + 1)) + " " +
                   editors_[i]->caption();
    item.name = "Window" + std::to_string(i + 1);
    item.checkable = true;
    // Marks active_, so no item is checked when no editor is active.
    item.checked = editors_[i].get() == active_;
    item.index = static_cast<int>(i);
    window.items.push_back(item);
  }
  menus.push_back(window);

  if (has(Tool::Template)) {
    menus.push_back(Menu{"SignaturesMenu", "Signatures",
                         {Item(Command::Template, "Create/Edit", "TemplateItem")}});
  }
  if (has(Tool::Pub)) {
    menus.push_back(Menu{"PublicationsMenu", "Publications",
                         {Item(Command::Pub, "Create/Edit", "PubItem")}});
  }
  if (has(Tool::Imposition)) {
    menus.push_back(
        Menu{"ImpositionMenu", "Imposition", {Item(Command::Imposition, "Output", "ImpositionItem")}});
  }

  Menu help{"HelpMenu", "&Help", {}};
  // Topic Search is listed disabled, though Run maps it to the contents page.
  help.items = {Item(Command::HelpContents, "&Contents", "HelpContents", "F1"),
                Item(Command::HelpTopicSearch, "&Topic Search", "HelpTopicSearch", "", false),
                Item(Command::HelpTutorials, "&Tutorials", "HelpTutorials")};
  if (has(Tool::About)) help.items.push_back(Item(Command::About, "&About...", "About"));
  menus.push_back(help);
  return menus;
}

std::vector<ToolButton> MainWindow::ToolBar() const {
  const bool editing = active_ != nullptr;
  // Cut, Copy and Paste also require an active editor, because clipboard_has_text_ stays set with
  // no editor open; ToolButton{} has Command::None and stands for a separator.
  std::vector<ToolButton> bar = {
      Button(Command::NewEditorLarge, "NewBtn", "New", "new"),
      Button(Command::OpenEditorLarge, "OpenBtn", "Open", "open"),
      Button(Command::SaveCurrent, "SaveBtn", "Save", "save", "", save_enabled_ && current_),
      ToolButton{},
      Button(Command::Cut, "CutBtn", "Cut", "cut", "Ctrl+X", editing && cut_copy_enabled_),
      Button(Command::Copy, "CopyBtn", "Copy", "copy", "Ctrl+C", editing && cut_copy_enabled_),
      Button(Command::Paste, "PasteBtn", "Paste", "paste", "Ctrl+V", editing && clipboard_has_text_),
      Button(Command::Undo, "UndoBtn", "Undo", "undo", "", false),
      ToolButton{},
      Button(Command::Find, "FindBtn", "Find", "find", "Ctrl+F", editing),
      Button(Command::FindNext, "FindNextBtn", "Find Next", "find-next", "F3", editing),
      Button(Command::Replace, "ReplaceBtn", "Replace", "replace", "Ctrl+R", editing),
      ToolButton{}};
  bool tools = false;
  if (has(Tool::Template)) {
    bar.push_back(Button(Command::Template, "TemplateBtn", "Signatures", "template"));
    tools = true;
  }
  if (has(Tool::Pub)) {
    bar.push_back(Button(Command::Pub, "PubBtn", "Publications", "publication"));
    tools = true;
  }
  if (has(Tool::Imposition)) {
    bar.push_back(Button(Command::Imposition, "ImpositionBtn", "Imposition", "imposition"));
    tools = true;
  }
  // The separator after the tool buttons comes only when a tool is registered, so two separators
  // never follow each other.
  if (tools) bar.push_back(ToolButton{});
  bar.push_back(Button(Command::HelpContents, "HelpBtn", "Help Contents", "help"));
  return bar;
}

Message MainWindow::NotFound(const std::string& text) {
  return Message{"Cannot find \"" + text + "\"", kApplicationTitle, Icon::Information,
                 Buttons::Ok};
}

}  // namespace folvane
