// Start-up of the desktop program before its windows show: the start values of
// JobSettings, the install directory (at the first start a copy of the shipped one
// in the user's data folder, recorded as InDir), and the settings file.
#pragma once

#include <string>
#include <vector>

#include "core/job_settings.h"
#include "core/operator.h"

namespace folvane {

/// Where start-up looks and what it may copy.
struct InstallPlaces {
  std::vector<std::string> config_folders;  ///< where InDir is read; the first is written
  std::vector<std::string> shipped;         ///< shipped install directories, best first
  std::string data_folder;                  ///< where the first start puts the copy
};

/// The places of this user: ConfigFolders(), and $XDG_DATA_HOME/folvane (default
/// ~/.local/share/folvane); `shipped` is given by the program.
InstallPlaces UserInstallPlaces(std::vector<std::string> shipped);

/// Fills InstallDir and InstallDirKnown. With InDir recorded it is used as it is.
/// Without, the first shipped folder that has a settings file is copied into the
/// data folder (files already there are kept) and that folder is recorded as InDir.
/// Returns the text for the status line.
std::string PrepareInstallDir(AppValues& app, const InstallPlaces& places);

/// Sets `key` of `[group]` in an INI file, keeping everything else in it; the file
/// and its folders are made when missing. False with the reason in `error`.
bool WriteIniValue(const std::string& path, const std::string& group, const std::string& key,
                   const std::string& value, std::string& error);

/// The start-up steps up to the windows: start values, install directory, settings
/// file. Returns the loaded mark: false when the settings file could not be opened
/// (the operator has been told). `status` gets the text for the status line.
bool LoadApplication(JobSettings& settings, AppValues& app, const InstallPlaces& places,
                     Operator& op, std::string& status);

}  // namespace folvane
