// Menus and tool bars built from the logic's lists (core/menu.h) and kept in step
// with them: a list of the same shape only updates the states; another shape
// builds the widgets anew, freeing the old ones only once their signals are done.
#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "core/menu.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace folvane::ui {

using RunCommand = std::function<void(Command, int)>;

/// The picture of a tool bar button or window: an SVG of the program's resources.
QIcon FolvaneIcon(const std::string& name);

/// A menu made from its list, for popups; its items run `run`.
QMenu* BuildMenu(const Menu& menu, QWidget* parent, const RunCommand& run);

class MenuBarBuilder {
 public:
  /// `opening` is told the menu's name before a menu shows.
  MenuBarBuilder(QMenuBar* bar, RunCommand run, std::function<void(const std::string&)> opening);
  void Apply(const std::vector<Menu>& menus);
  QMenu* menu(const std::string& name) const;

 private:
  QMenuBar* bar_;
  RunCommand run_;
  std::function<void(const std::string&)> opening_;
  std::vector<Menu> shown_;
  QList<QPointer<QMenu>> menus_;
};

class ToolBarBuilder {
 public:
  ToolBarBuilder(QToolBar* bar, RunCommand run);
  void Apply(const std::vector<ToolButton>& buttons);

 private:
  QToolBar* bar_;
  RunCommand run_;
  std::vector<ToolButton> shown_;
  QList<QPointer<QAction>> actions_;
  QPointer<QObject> owner_;
};

}  // namespace folvane::ui
