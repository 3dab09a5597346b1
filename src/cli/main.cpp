// folvane-cli: batch access to Folvane's Templates, page indexing and imposition.
#include <clocale>
#include <iostream>

#include "cli/context.h"
#include "core/install_dir.h"
#include "core/settings_file.h"

namespace folvane::cli {

void Context::ResolveInstallDir() {
  if (!install_dir.empty()) {
    app.InstallDir = install_dir;
    app.InstallDirKnown = true;
  } else {
    ReadInstallDir(app);
  }
  app.ProgramVersion = ProgramVersionText();
}

bool Context::LoadSettings() {
  ResolveInstallDir();
  return ReadSettings(SettingsFilePath(app.InstallDir), settings, op);
}

}  // namespace folvane::cli

int main(int argc, char** argv) {
  using namespace folvane::cli;
  // Job headers show the date and time in the user's format. Only the time
  // category follows the locale: numbers in files are always written with a point.
  std::setlocale(LC_TIME, "");
  Context context;
  CLI::App app{"Folvane imposition from the command line", "folvane-cli"};
  app.set_version_flag("--version", std::string("folvane-cli ") + folvane::ProgramVersionText());
  app.add_option("--install-dir", context.install_dir,
                 "Install directory with vexo6.ini and the include files "
                 "(default: the recorded install directory, else the current directory)");
  app.require_subcommand(1);
  AddSettingsCommands(app, context);
  AddTemplateCommands(app, context);
  AddIndexCommands(app, context);
  AddColourCommands(app, context);
  AddImposeCommand(app, context);
  AddDeviceCommands(app, context);
  AddPublicationCommands(app, context);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? kExitOk : kExitUsage;
  }
  return context.exit_status;
}
