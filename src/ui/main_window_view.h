// The main window's view: a QMainWindow with the menu bar, tool bar and status
// bar its logic lists, and a QMdiArea for the text editor windows. It applies
// the sizes the logic asks for, forwards drops of files, and closes only when the
// logic allows.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "core/main_window.h"
#include "ui/menu_builder.h"

class QLabel;
class QMdiArea;
class QMimeData;
class QMdiSubWindow;
class QPrinter;

namespace folvane::ui {

class EditorSubWindow;
class TextEditorView;

class MainWindowView final : public QMainWindow, public EditorWindows {
 public:
  explicit MainWindowView(QPrinter& printer);
  ~MainWindowView() override;

  void Attach(MainWindow& logic);
  MainWindow* logic() const { return logic_; }
  QMdiArea* mdi_area() const { return mdi_; }
  QMenu* menu(const std::string& name) const { return menus_->menu(name); }
  /// The child window of an editor, nullptr when it has none.
  EditorSubWindow* SubWindowOf(const TextEditor& editor) const;

  // EditorWindows
  EditControl& CreateEditorWindow(TextEditor& editor) override;
  void DestroyEditorWindow(TextEditor& editor) override;
  void ActivateEditorWindow(TextEditor& editor) override;
  void ArrangeEditorWindows(Command how) override;

  /// Local files named by a drop, in drop order; other URLs are passed over.
  static std::vector<std::string> DroppedFiles(const QMimeData& data);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Refresh(int changes);
  void ApplySize(const SizeRequest& size);
  void Run(Command command, int index);
  void SubWindowActivated(QMdiSubWindow* window);
  QList<EditorSubWindow*> SubWindows() const;

  QPrinter& printer_;
  MainWindow* logic_ = nullptr;
  QMdiArea* mdi_;
  QLabel* status_;
  std::unique_ptr<MenuBarBuilder> menus_;
  std::unique_ptr<ToolBarBuilder> tools_;
  int size_serial_ = 0;
};

}  // namespace folvane::ui
