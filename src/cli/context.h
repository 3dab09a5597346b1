// What every folvane-cli command shares: the install directory option, the
// application values, the settings, and the console operator.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/console.h"
#include "core/job_settings.h"

namespace folvane::cli {

/// Exit statuses of folvane-cli.
enum ExitStatus : int {
  kExitOk = 0,
  kExitFailed = 1,
  kExitUsage = 2,
  kExitDeclined = 3,
  kExitInterrupted = 130,
};

struct Context {
  std::string install_dir;  ///< --install-dir; empty until resolved
  AppValues app;
  JobSettings settings;
  ConsoleOperator op;
  int exit_status = kExitOk;

  /// Resolves the install directory (the option, else the recorded one, else the
  /// current directory) into `app`.
  void ResolveInstallDir();
  /// Resolves the install directory and reads its settings file; false (with the
  /// message on stderr) when it cannot be opened.
  bool LoadSettings();
};

/// Each command group adds its subcommands to the application.
void AddSettingsCommands(CLI::App& app, Context& context);
void AddTemplateCommands(CLI::App& app, Context& context);
void AddIndexCommands(CLI::App& app, Context& context);
void AddColourCommands(CLI::App& app, Context& context);
void AddImposeCommand(CLI::App& app, Context& context);
void AddDeviceCommands(CLI::App& app, Context& context);
void AddPublicationCommands(CLI::App& app, Context& context);

}  // namespace folvane::cli
