/*
 * Builds and runs the modal Template editor. Launch makes the editor logic from the services this
 * object holds by reference, then the window over that logic, shows it and blocks in exec until it
 * closes, then frees the window before the logic. BusyBoxFinder wraps another box finder's scan in
 * a wait cursor.
 */
#include "ui/template_editor_window.h"

#include <QApplication>
#include <QTimer>

#include "ui/template_editor_view.h"

namespace folvane::ui {

bool BusyBoxFinder::FindBoundingBox(const std::string& path, BoundingBox& box) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The override cursor stays until it is restored, so the result is kept and returned only after
  // restoring it.
  const bool found = finder_.FindBoundingBox(path, box);
  QApplication::restoreOverrideCursor();
  return found;
}

TemplateEditorWindow::TemplateEditorWindow(Dialogs& dialogs, JobSettings& settings, Help& help,
                                           PageProperties& properties,
                                           PagePropertiesView& properties_view,
                                           PageBoxFinder& boxes, bool& interactive,
                                           QWidget* parent)
    : dialogs_(dialogs),
      settings_(settings),
      help_(help),
      properties_(properties),
      properties_view_(properties_view),
      boxes_(boxes),
      interactive_(interactive),
      parent_(parent) {}

TemplateEditorWindow::~TemplateEditorWindow() {
  // The view holds a reference to the editor, so it has to be destroyed before the editor is.
  view_.reset();
  editor_.reset();
}

void TemplateEditorWindow::Launch() {
  if (editor_) return;  // one editor at a time: it is modal
  // The flag is set on every launch; nothing in this file clears it.
  interactive_ = true;
  editor_ = std::make_unique<TemplateEditor>(
      TemplateEditorServices{dialogs_, settings_, help_, properties_, boxes_, job_setup_});
  view_ = std::make_unique<TemplateEditorView>(*editor_, &properties_view_, parent_);
  editor_->Show();
  if (shown) {
    // Queued with zero delay, the hook runs once the event loop that exec starts is running, so
    // the window is already on screen. The timer's context is the view, and the lambda checks
    // again in case the hook was cleared before it ran.
    QTimer::singleShot(0, view_.get(), [this] {
      if (view_ && shown) shown(*view_);
    });
  }
  view_->exec();
  // exec returns when the dialog closes; the view goes first because it refers to the editor.
  view_.reset();
  editor_.reset();
}

void TemplateEditorWindow::Open(const OpenDecision& decision) {
  (void)decision;  // OpenByType has made the Template the SourcePath
  Launch();
}

}  // namespace folvane::ui
