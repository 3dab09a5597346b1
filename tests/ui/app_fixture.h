// The desktop program made for a test or a screenshot: start-up in a temporary
// home (its own configuration and data folders, so the user's are never touched),
// the shipped install directory copied there, scripted dialogs, and a printer that
// prints into a PDF file.
#pragma once

#include <QPrinter>
#include <memory>
#include <string>

#include "core/start_up.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/application.h"

namespace folvane::testing {

class AppFixture {
 public:
  AppFixture() : AppFixture(std::make_shared<TempDir>()) {}
  /// A second start in the same home.
  explicit AppFixture(std::shared_ptr<TempDir> home) : home_(std::move(home)) {
    places_.config_folders = {home_->File("config")};
    places_.shipped = {FOLVANE_SHARE};
    places_.data_folder = home_->File("data/folvane");
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(QString::fromStdString(home_->File("printed.pdf")));
    app_ = std::make_unique<ui::Application>(d_.dialogs, places_, printer_);
  }

  ui::Application& app() { return *app_; }
  MainWindow& main() { return app_->main(); }
  ScriptedDialogs& dialogs() { return d_; }
  const std::shared_ptr<TempDir>& home() const { return home_; }
  /// The copy of the install directory the first start made.
  std::string InstallFile(const std::string& name) const { return places_.data_folder + "/" + name; }

 private:
  std::shared_ptr<TempDir> home_;
  InstallPlaces places_;
  ScriptedDialogs d_;
  QPrinter printer_;
  std::unique_ptr<ui::Application> app_;
};

}  // namespace folvane::testing
