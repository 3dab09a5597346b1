/*
 * Turns the logic's menu and tool bar lists into Qt menus and actions, and keeps them matched to
 * later lists. Each Apply compares the new list with the one last shown. When the shape is
 * unchanged, only the enabled and checked states are copied onto the existing actions; otherwise
 * the widgets are built anew. Each item's triggered signal calls the stored run callback with the
 * item's command and index. Retired menus and actions lose their names and are deleted later, so a
 * lookup by name sees only the current set.
 */
#include "ui/menu_builder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "ui/qt_text.h"

namespace folvane::ui {
namespace {

/// A retired object and everything in it lose their names.
void Unname(QObject& retired) {
  // Clears the names of the object and of every descendant, since findChildren searches
  // recursively by default, so a retired menu's actions are passed over as well.
  retired.setObjectName(QString());
  for (QObject* child : retired.findChildren<QObject*>()) child->setObjectName(QString());
}

// Shape covers what decides which action exists and what it shows; enabled and checked are left
// out, because Apply can update those in place.
bool SameShape(const MenuItem& a, const MenuItem& b) {
  return a.command == b.command && a.caption == b.caption && a.shortcut == b.shortcut &&
         a.name == b.name && a.checkable == b.checkable && a.index == b.index;
}

// Menus match only with the same count, names, captions and item counts, and with every item pair
// matching by position.
bool SameShape(const std::vector<Menu>& a, const std::vector<Menu>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t m = 0; m < a.size(); ++m) {
    if (a[m].name != b[m].name || a[m].caption != b[m].caption ||
        a[m].items.size() != b[m].items.size()) {
      return false;
    }
    for (std::size_t i = 0; i < a[m].items.size(); ++i) {
      if (!SameShape(a[m].items[i], b[m].items[i])) return false;
    }
  }
  return true;
}

// Buttons compare by command and name alone, so a changed icon, hint or shortcut under the same
// command and name keeps the old buttons.
bool SameShape(const std::vector<ToolButton>& a, const std::vector<ToolButton>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].command != b[i].command || a[i].name != b[i].name) return false;
  }
  return true;
}

// setChecked is applied only to checkable actions; a non-checkable item's checked flag is ignored.
void SetState(QAction* action, const MenuItem& item) {
  action->setEnabled(item.enabled);
  action->setCheckable(item.checkable);
  if (item.checkable) action->setChecked(item.checked);
}

void Fill(QMenu* menu, const Menu& list, const RunCommand& run) {
  menu->setObjectName(Q(list.name));
  for (const MenuItem& item : list.items) {
    if (item.separator()) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(Q(item.caption));
    // An item without a name is named from its menu and caption; for example, menu File and
    // caption Open give File.Open.
    action->setObjectName(Q(item.name.empty() ? list.name + "." + item.caption : item.name));
    if (!item.shortcut.empty()) action->setShortcut(QKeySequence(Q(item.shortcut)));
    SetState(action, item);
    const Command command = item.command;
    const int index = item.index;
    // Command, index and a copy of run are captured by value; with the menu as context, the
    // connection ends when the menu is deleted.
    QObject::connect(action, &QAction::triggered, menu, [run, command, index] { run(command, index); });
  }
}

/// The menu's actions that are no separators, in order.
QList<QAction*> ItemActions(QMenu* menu) {
  QList<QAction*> list;
  // Takes every action, separators included, so position i lines up with item i of the list that
  // built the menu.
  for (QAction* a : menu->actions()) list << a;
  return list;
}

}  // namespace

// Looks in the Qt resources; for example, name save gives :/icons/save.svg.
QIcon FolvaneIcon(const std::string& name) { return QIcon(":/icons/" + Q(name) + ".svg"); }

QMenu* BuildMenu(const Menu& list, QWidget* parent, const RunCommand& run) {
  auto* menu = new QMenu(Q(list.caption), parent);
  Fill(menu, list, run);
  return menu;
}

MenuBarBuilder::MenuBarBuilder(QMenuBar* bar, RunCommand run,
                               std::function<void(const std::string&)> opening)
    : bar_(bar), run_(std::move(run)), opening_(std::move(opening)) {}

QMenu* MenuBarBuilder::menu(const std::string& name) const {
  for (const QPointer<QMenu>& m : menus_) {
    // Deleted menus read as null through QPointer and are skipped; the first live menu whose
    // object name matches is returned, and nullptr when none does.
    if (m && m->objectName() == Q(name)) return m;
  }
  return nullptr;
}

void MenuBarBuilder::Apply(const std::vector<Menu>& menus) {
  // The size check guards against a shown list whose menus were never built. When both agree, only
  // states change, so open menus and their actions survive.
  if (SameShape(menus, shown_) && menus_.size() == static_cast<qsizetype>(menus.size())) {
    for (std::size_t m = 0; m < menus.size(); ++m) {
      if (!menus_[static_cast<qsizetype>(m)]) continue;
      const QList<QAction*> actions = ItemActions(menus_[static_cast<qsizetype>(m)]);
      // Bounded by both the item count and the action count; separators are stepped over because
      // they carry no state.
      for (std::size_t i = 0; i < menus[m].items.size() && i < static_cast<std::size_t>(actions.size()); ++i) {
        if (!menus[m].items[i].separator()) SetState(actions[static_cast<qsizetype>(i)], menus[m].items[i]);
      }
    }
    shown_ = menus;
    return;
  }
  // clear takes the actions off the bar, but the menus remain children of the bar until they are
  // retired below.
  bar_->clear();
  // The old menus may be running the command that led here: free them later,
  // nameless till then, so that nothing finds them by their names.
  for (const QPointer<QMenu>& old : menus_) {
    if (!old) continue;
    Unname(*old);
    old->deleteLater();
  }
  menus_.clear();
  for (const Menu& list : menus) {
    QMenu* menu = BuildMenu(list, bar_, run_);
    const std::string name = list.name;
    // The opening callback learns the menu's name just before the menu shows; the menu as context
    // ends the connection with it.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, name] {
      if (opening_) opening_(name);
    });
    bar_->addMenu(menu);
    menus_ << menu;
  }
  shown_ = menus;
}

ToolBarBuilder::ToolBarBuilder(QToolBar* bar, RunCommand run) : bar_(bar), run_(std::move(run)) {}

void ToolBarBuilder::Apply(const std::vector<ToolButton>& buttons) {
  // The fast path needs the owner still alive; if it is gone, the buttons are rebuilt even for the
  // same shape. actions_ holds one entry per button, separators included, so index i matches
  // button i.
  if (SameShape(buttons, shown_) && owner_) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      // QPointer reads null for a deleted action, which is then skipped.
      if (QAction* action = actions_[static_cast<qsizetype>(i)]) action->setEnabled(buttons[i].enabled);
    }
    shown_ = buttons;
    return;
  }
  bar_->clear();
  // Every button's QAction is a child of this one owner, so retiring the owner retires them all
  // together.
  if (owner_) {
    Unname(*owner_);
    owner_->deleteLater();
  }
  owner_ = new QObject(bar_);
  actions_.clear();
  for (const ToolButton& button : buttons) {
    if (button.separator()) {
      actions_ << bar_->addSeparator();
      continue;
    }
    auto* action = new QAction(FolvaneIcon(button.icon), Q(button.hint), owner_);
    action->setObjectName(Q(button.name));
    // The shortcut is the menu item's; the button only names it.
    action->setToolTip(button.shortcut.empty() ? Q(button.hint)
                                               : Q(button.hint) + " (" + Q(button.shortcut) + ")");
    action->setEnabled(button.enabled);
    const Command command = button.command;
    // Tool buttons always run their command with index 0.
    QObject::connect(action, &QAction::triggered, owner_, [this, command] { run_(command, 0); });
    bar_->addAction(action);
    // The button widget takes its action's name, so it can be found among the bar's children.
    if (QWidget* widget = bar_->widgetForAction(action)) widget->setObjectName(Q(button.name));
    actions_ << action;
  }
  shown_ = buttons;
}

}  // namespace folvane::ui
