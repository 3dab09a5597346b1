// The Template editor as the main window launches it: each Launch makes a fresh
// editor (logic and window), shows it modally on the Template that SourcePath
// names and frees it afterwards. The Publication window launches it the same way.
#pragma once

#include <QCursor>
#include <functional>
#include <memory>

#include "core/dialogs.h"
#include "core/help.h"
#include "core/job_settings.h"
#include "core/job_setup_dialog.h"
#include "core/main_window.h"
#include "core/progress.h"
#include "publications/indexer.h"
#include "publications/page_box_finder.h"
#include "templates/page_properties.h"
#include "templates/template_editor.h"

class QWidget;

namespace folvane::ui {

class PagePropertiesView;
class TemplateEditorView;

/// The page indexer as the centring commands use it in the desktop program: a
/// busy cursor while it scans.
class BusyBoxFinder final : public PageBoxFinder {
 public:
  explicit BusyBoxFinder(PageIndexer& indexer) : finder_(indexer, progress_) {}
  bool FindBoundingBox(const std::string& path, BoundingBox& box) override;

 private:
  SilentProgress progress_;
  IndexerBoxFinder finder_;
};

class TemplateEditorWindow final : public ToolWindow {
 public:
  /// `interactive` is the engine's run-state flag, set on every launch.
  TemplateEditorWindow(Dialogs& dialogs, JobSettings& settings, Help& help,
                       PageProperties& properties, PagePropertiesView& properties_view,
                       PageBoxFinder& boxes, bool& interactive, QWidget* parent);
  ~TemplateEditorWindow() override;

  /// Job setup, once the program has it: the editor's Impose button opens it.
  void SetJobSetup(JobSetupDialog* job_setup) { job_setup_ = job_setup; }

  /// A fresh editor, shown modally; returns when it has closed.
  void Launch() override;
  void Open(const OpenDecision& decision) override;

  /// The editor while it is shown (nullptr otherwise), and a hook told once it
  /// shows, for tests and screenshots.
  TemplateEditor* editor() const { return editor_.get(); }
  TemplateEditorView* view() const { return view_.get(); }
  std::function<void(TemplateEditorView&)> shown;

 private:
  Dialogs& dialogs_;
  JobSettings& settings_;
  Help& help_;
  PageProperties& properties_;
  PagePropertiesView& properties_view_;
  PageBoxFinder& boxes_;
  bool& interactive_;
  QWidget* parent_;
  JobSetupDialog* job_setup_ = nullptr;
  std::unique_ptr<TemplateEditor> editor_;
  std::unique_ptr<TemplateEditorView> view_;
};

}  // namespace folvane::ui
