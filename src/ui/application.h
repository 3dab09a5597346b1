// The desktop program as one object: it owns JobSettings and the application
// values, runs the start-up steps, and makes the long-lived windows in their
// order, each logic class with its view. main() gives it Qt's dialogs; tests and
// the screenshot tool give it scripted ones.
#pragma once

#include <memory>
#include <string>

#include "core/about_box.h"
#include "core/dialogs.h"
#include "core/help.h"
#include "core/job_settings.h"
#include "core/main_window.h"
#include "core/start_up.h"
#include "engine/run_state.h"
#include "publications/indexer.h"
#include "templates/page_properties.h"

class QPrinter;

namespace folvane::ui {

class AboutBoxView;
class BusyBoxFinder;
class HelpWindowView;
class MainWindowView;
class PagePropertiesView;
class SearchDialogsView;
class TemplateEditorWindow;

class Application {
 public:
  /// Runs start-up up to the windows. `printer` is the one the print dialog sets
  /// up and the editors print on.
  Application(Dialogs& dialogs, const InstallPlaces& places, QPrinter& printer);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// The settings file was read; without it the program ends before it shows.
  bool loaded() const { return main_->loaded(); }
  /// Shows the main window and, once it shows, opens `arguments` by type. False
  /// (nothing shown) when the settings were not loaded.
  bool Show(const std::string& arguments);

  JobSettings& settings() { return settings_; }
  AppValues& app() { return app_; }
  MainWindow& main() { return *main_; }
  MainWindowView& main_view() { return *main_view_; }
  SearchDialogsView& search_view() { return *search_view_; }
  Help& help() { return *help_; }
  HelpWindowView& help_view() { return *help_view_; }
  AboutBoxView& about_view() { return *about_view_; }
  RunState& run_state() { return run_state_; }
  PageIndexer& indexer() { return indexer_; }
  /// The one page properties dialog, shared by the Template editor and the
  /// Publication window.
  PageProperties& page_properties() { return *page_properties_; }
  PagePropertiesView& page_properties_view() { return *page_properties_view_; }
  /// Bounding boxes for the centring commands, with a busy cursor.
  PageBoxFinder& box_finder();
  TemplateEditorWindow& template_window() { return *template_window_; }

 private:
  Dialogs& dialogs_;
  JobSettings settings_;
  AppValues app_;
  std::unique_ptr<Help> help_;
  std::unique_ptr<MainWindowView> main_view_;
  std::unique_ptr<SearchDialogsView> search_view_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<HelpWindowView> help_view_;
  std::unique_ptr<AboutBox> about_;
  std::unique_ptr<AboutBoxView> about_view_;
  RunState run_state_;
  PageIndexer indexer_;
  std::unique_ptr<BusyBoxFinder> box_finder_;
  std::unique_ptr<PageProperties> page_properties_;
  std::unique_ptr<PagePropertiesView> page_properties_view_;
  std::unique_ptr<TemplateEditorWindow> template_window_;
};

/// The shipped install directories the program may copy at its first start, best
/// first: beside the program (an installed layout), the install prefix, the
/// source tree it was built from.
std::vector<std::string> ShippedInstallDirs();

}  // namespace folvane::ui
