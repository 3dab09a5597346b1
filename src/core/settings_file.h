// The settings file "vexo6.ini": the persistent part of JobSettings as positional
// text, one item per CR LF line, read back token by token in the order written.
#pragma once

#include <string>

#include "core/job_settings.h"
#include "core/operator.h"

namespace folvane {

/// The settings file of an install directory.
std::string SettingsFilePath(const std::string& install_dir);

/// The complete text the writer stores for these settings.
std::string FormatSettings(const JobSettings& settings);

/// Fills the persistent part of `settings` from the file. Fields the file does
/// not reach keep their values. When the file cannot be opened the operator is
/// told and false is returned.
bool ReadSettings(const std::string& path, JobSettings& settings, Operator& op);

/// Writes the whole file. The file must exist already; it is replaced only once the
/// new text is completely written. On failure the operator is told, with the file
/// name as the text, and false is returned.
bool WriteSettings(const std::string& path, const JobSettings& settings, Operator& op);

/// The messages of the settings file.
Message SettingsOpenError();
Message SettingsSaveError(const std::string& path);

}  // namespace folvane
