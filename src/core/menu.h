// Menus and tool bars as data: the logic of a window lists its menus, items and
// buttons with their captions, shortcuts and states, and the view builds the
// widgets from the list and sends the chosen command back.
#pragma once

#include <string>
#include <vector>

namespace folvane {

/// Every command of the main window and the text editor windows.
enum class Command {
  None,
  // The main window's own.
  NewEditor,
  OpenEditor,
  NewEditorLarge,
  OpenEditorLarge,
  SaveCurrent,
  Preferences,
  Exit,
  Tile,
  Cascade,
  ArrangeIcons,
  ShowWindow,  ///< one of the open windows listed in the Window menu (by index)
  Template,
  Pub,
  Imposition,
  HelpContents,
  HelpTopicSearch,
  HelpTutorials,
  About,
  // Standard edit and search actions, on the active editor window.
  Cut,
  Copy,
  Paste,
  Undo,
  Delete,
  SelectAll,
  Find,
  FindNext,
  Replace,
  // The text editor window's own.
  CloseEditor,
  SaveFile,
  SaveFileAs,
  PrintFile,
  PrinterSetup,
  AlignLeft,
  AlignRight,
  AlignCenter,
  WordWrap,
  Font,
  HelpContext,
};

struct MenuItem {
  Command command = Command::None;  ///< None for a separator
  std::string caption;              ///< with its '&' accelerator
  std::string shortcut;             ///< "Ctrl+X", "F3"; "" for none
  std::string name;                 ///< object name of the item
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
  int index = 0;  ///< for ShowWindow: which window

  bool separator() const { return command == Command::None; }
  bool operator==(const MenuItem&) const = default;
};

inline MenuItem Separator() { return MenuItem{}; }

/// An item that runs `command`.
inline MenuItem MakeItem(Command command, std::string caption, std::string name = "",
                         std::string shortcut = "", bool enabled = true) {
  MenuItem item;
  item.command = command;
  item.caption = std::move(caption);
  item.name = std::move(name);
  item.shortcut = std::move(shortcut);
  item.enabled = enabled;
  return item;
}

struct Menu {
  std::string name;     ///< object name
  std::string caption;  ///< with its '&' accelerator
  std::vector<MenuItem> items;

  bool operator==(const Menu&) const = default;
};

/// A tool bar button; a button with Command::None is a separator.
struct ToolButton {
  Command command = Command::None;
  std::string name;  ///< object name
  std::string hint;  ///< tool tip
  std::string icon;  ///< the picture's name in the program's resources
  std::string shortcut;
  bool enabled = true;

  bool separator() const { return command == Command::None; }
  bool operator==(const ToolButton&) const = default;
};

}  // namespace folvane
