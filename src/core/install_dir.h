// Where the install directory is recorded: key InDir of group 6.00 in the INI
// store Quaylor/Folvane.conf, looked for in the user's configuration folder and
// then in the system's.
#pragma once

#include <string>
#include <vector>

#include "core/job_settings.h"

namespace folvane {

/// The configuration folders to search, in order: $XDG_CONFIG_HOME (default
/// ~/.config), then each of $XDG_CONFIG_DIRS (default /etc/xdg).
std::vector<std::string> ConfigFolders();

/// Value of `key` in `[group]` of an INI file; false when the file, the group or
/// the key is missing.
bool ReadIniValue(const std::string& path, const std::string& group, const std::string& key,
                  std::string& value);

/// Fills InstallDir and InstallDirKnown from the first store that has InDir;
/// without one, InstallDir is the current working directory.
void ReadInstallDir(AppValues& app, const std::vector<std::string>& config_folders);
void ReadInstallDir(AppValues& app);

}  // namespace folvane
