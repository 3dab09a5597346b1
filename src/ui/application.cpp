#include "ui/application.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include "ui/about_box_view.h"
#include "ui/help_window_view.h"
#include "ui/main_window_view.h"
#include "ui/page_properties_view.h"
#include "ui/qt_text.h"
#include "ui/search_dialogs.h"
#include "ui/template_editor_window.h"

namespace folvane::ui {

Application::Application(Dialogs& dialogs, const InstallPlaces& places, QPrinter& printer)
    : dialogs_(dialogs) {
  // The main window: start values, install directory and settings file first.
  std::string status;
  const bool loaded = LoadApplication(settings_, app_, places, dialogs_.op, status);
  help_ = std::make_unique<Help>(app_, dialogs_.op);
  main_view_ = std::make_unique<MainWindowView>(printer);
  search_view_ = std::make_unique<SearchDialogsView>(main_view_.get());
  main_ = std::make_unique<MainWindow>(dialogs_, settings_, app_, *help_, *main_view_,
                                       *search_view_);
  main_->SetLoaded(loaded);
  main_->SetStatus(status);
  main_view_->Attach(*main_);
  search_view_->Attach(*main_);
  help_view_ = std::make_unique<HelpWindowView>(*help_);

  // The about box, which gives the program its version text.
  about_ = std::make_unique<AboutBox>(app_);
  about_view_ = std::make_unique<AboutBoxView>(*about_, main_view_.get());
  main_->Register(Tool::About, *about_view_);

  // The windows that follow in this order register with the main window as they
  // are added: the preferences dialog (Tool::Preferences), the run window, the job
  // setup dialog (Tool::Imposition), the page indexer, the page sequence checker,
  // the PPD window, the Template editor (Tool::Template) and the Publication
  // window (Tool::Pub).

  // The Template editor, made afresh for each launch, with the page properties
  // dialog it shares with the Publication window.
  box_finder_ = std::make_unique<BusyBoxFinder>(indexer_);
  page_properties_ = std::make_unique<PageProperties>(dialogs_, *box_finder_);
  page_properties_view_ = std::make_unique<PagePropertiesView>(*page_properties_);
  template_window_ = std::make_unique<TemplateEditorWindow>(
      dialogs_, settings_, *help_, *page_properties_, *page_properties_view_,
      *box_finder_, run_state_.Interactive, main_view_.get());
  main_->Register(Tool::Template, *template_window_);
}

PageBoxFinder& Application::box_finder() { return *box_finder_; }

Application::~Application() {
  // Views first: they hold on to the logic until they are gone.
  template_window_.reset();
  page_properties_view_.reset();
  about_view_.reset();
  help_view_.reset();
  main_view_.reset();
}

bool Application::Show(const std::string& arguments) {
  if (!loaded()) return false;
  main_view_->show();
  QTimer::singleShot(0, main_view_.get(), [this, arguments] { main_->FirstShow(arguments); });
  return true;
}

std::vector<std::string> ShippedInstallDirs() {
  std::vector<std::string> dirs;
  const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../" +
                                         FOLVANE_DATADIR_RELATIVE + "/folvane");
  dirs.push_back(S(beside));
  dirs.emplace_back(FOLVANE_INSTALLED_SHARE);
  dirs.emplace_back(FOLVANE_SOURCE_SHARE);
  return dirs;
}

}  // namespace folvane::ui
