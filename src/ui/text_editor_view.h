// The text editor window's view: a QTextEdit that is the window's edit control,
// inside an MDI child window whose close box asks the logic first.
#pragma once

#include <QMdiSubWindow>
#include <QTextEdit>
#include <functional>

#include "core/edit_control.h"
#include "core/text_editor.h"
#include "ui/menu_builder.h"

class QMimeData;
class QPrinter;

namespace folvane::ui {

class TextEditorView final : public QTextEdit, public EditControl {
 public:
  /// `run` carries the popup menu's commands to the main window.
  TextEditorView(TextEditor& logic, QPrinter& printer, RunCommand run, QWidget* parent = nullptr);

  /// The logic is gone: nothing is forwarded any more.
  void Detach() { logic_ = nullptr; }
  TextEditor* logic() const { return logic_; }

  // EditControl
  void SetText(const std::string& text, TextFormat format) override;
  std::string Text(TextFormat format) const override;
  std::string SelectedText() const override;
  bool Find(const SearchOptions& options) override;
  void ReplaceSelection(const std::string& text) override;
  void Cut() override { cut(); }
  void Copy() override { copy(); }
  void Paste() override { paste(); }
  void DeleteSelection() override;
  void SelectAll() override { selectAll(); }
  void SetAlignment(Alignment alignment) override;
  void SetWordWrap(bool wrap) override;
  void SetEditorFont(const Font& font) override;
  void SetSelectionFont(const Font& font) override;
  bool Print(const std::string& title, std::string& error) override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  /// Files dragged from a file manager are the main window's drops.
  bool canInsertFromMimeData(const QMimeData* source) const override;

 private:
  TextEditor* logic_;
  QPrinter& printer_;
  RunCommand run_;
};

/// The MDI child window of an editor: its close box goes through the logic's
/// close question (`close_requested`), which closes it or keeps it.
class EditorSubWindow final : public QMdiSubWindow {
 public:
  EditorSubWindow(TextEditorView* view, std::function<void()> close_requested);
  TextEditorView* view() const { return view_; }
  /// Lets the next close through (the logic has decided).
  void AllowClose() { allowed_ = true; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TextEditorView* view_;
  std::function<void()> close_requested_;
  bool allowed_ = false;
};

}  // namespace folvane::ui
