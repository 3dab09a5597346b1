/*
 * Finds or creates the install directory at start and loads the settings file from it.
 * PrepareInstallDir tries the recorded directory first. Failing that, it copies the first shipped
 * folder that holds a settings file into the user's data folder. WriteIniValue then records that
 * folder under key InDir in an INI store inside the first config folder. LoadApplication resets
 * the settings, runs this step, and reads the settings file from whichever directory results.
 */
#include "core/start_up.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/install_dir.h"
#include "core/paths.h"
#include "core/settings_file.h"

namespace folvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStore = "/Quaylor/Folvane.conf";
constexpr const char* kGroup = "6.00";
constexpr const char* kKey = "InDir";

std::string Trimmed(const std::string& line) {
  // Strips blanks, tabs and CR from both ends; an all-blank line gives "".
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

/// A value as the INI store writes it: quoted, with backslash escapes, when it has
/// characters the store would otherwise read differently.
std::string Quoted(const std::string& value) {
  // Plain values are written bare. A value holding a quote, semicolon, comma, equals sign,
  // backslash or hash, or with blanks at either end, is quoted, and each quote and backslash
  // inside gets a backslash before it, so a"b is written as "a\"b".
  if (value.find_first_of("\";,=\\#") == std::string::npos && Trimmed(value) == value) {
    return value;
  }
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

/// Copies the shipped folder into `to`, keeping files that are there already. The
/// copies can be written by their owner, so the settings file can be saved.
bool CopyInstallDir(const std::string& from, const std::string& to, std::string& error) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (!ec) fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // Permission errors are ignored per entry; an iterator that cannot open the folder yields
  // nothing.
  for (const auto& entry : fs::recursive_directory_iterator(to, ec)) {
    std::error_code ignored;
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  return true;
}

}  // namespace

InstallPlaces UserInstallPlaces(std::vector<std::string> shipped) {
  InstallPlaces places;
  places.config_folders = ConfigFolders();
  places.shipped = std::move(shipped);
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // XDG_DATA_HOME wins over HOME; with neither set, the data folder stays empty and
  // PrepareInstallDir makes no copy.
  if (data_home && *data_home) {
    places.data_folder = std::string(data_home) + "/folvane";
  } else if (home && *home) {
    places.data_folder = std::string(home) + "/.local/share/folvane";
  }
  return places;
}

bool WriteIniValue(const std::string& path, const std::string& group, const std::string& key,
                   const std::string& value, std::string& error) {
  std::vector<std::string> lines;
  {
    // A missing store reads as no lines and is created below.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  const std::string entry = key + "=" + Quoted(value);
  bool in_group = false, written = false;
  std::size_t group_end = lines.size();
  bool group_found = false;
  for (std::size_t i = 0; i < lines.size() && !written; ++i) {
    const std::string line = Trimmed(lines[i]);
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      // group_end becomes the first header after the group; when the group is the last one, it
      // stays at the end of the file.
      if (in_group) group_end = i;
      in_group = line.substr(1, line.size() - 2) == group;
      if (in_group) group_found = true;
      continue;
    }
    const auto equals = line.find('=');
    // Only the first matching key in the group is replaced; keys are compared after trimming, and
    // the group name exactly.
    if (in_group && equals != std::string::npos && Trimmed(line.substr(0, equals)) == key) {
      lines[i] = entry;
      written = true;
    }
  }
  if (!written) {
    if (group_found) {
      // After the group's last non-empty line.
      std::size_t at = group_end;
      while (at > 0 && Trimmed(lines[at - 1]).empty()) --at;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    } else {
      // A blank line separates a new group from the text before it.
      if (!lines.empty() && !Trimmed(lines.back()).empty()) lines.emplace_back();
      lines.push_back("[" + group + "]");
      lines.push_back(entry);
    }
  }
  std::ostringstream text;
  for (const std::string& line : lines) text << line << '\n';
  std::error_code ec;
  fs::create_directories(DirectoryPart(path), ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  return ReplaceFile(path, text.str(), error);
}

std::string PrepareInstallDir(AppValues& app, const InstallPlaces& places) {
  ReadInstallDir(app, places.config_folders);
  if (app.InstallDirKnown) return "Install directory: " + app.InstallDir;

  std::string shipped;
  for (const std::string& folder : places.shipped) {
    if (FileExists(SettingsFilePath(folder))) {
      shipped = folder;
      break;
    }
  }
  // Without a shipped folder, a data folder or a config folder, InstallDir keeps the value it
  // already had.
  if (shipped.empty() || places.data_folder.empty() || places.config_folders.empty()) {
    return "No install directory is recorded: using " + app.InstallDir;
  }
  std::string error;
  if (!CopyInstallDir(shipped, places.data_folder, error)) {
    app.InstallDir = shipped;
    return "Cannot copy the install directory to " + places.data_folder + " (" + error +
           "): using " + shipped;
  }
  app.InstallDir = places.data_folder;
  if (!WriteIniValue(places.config_folders.front() + kStore, kGroup, kKey, places.data_folder,
                     error)) {
    // The copy is in use, but InstallDirKnown stays false.
    return "Install directory " + places.data_folder + " set up, but not recorded (" + error + ")";
  }
  app.InstallDirKnown = true;
  return "First start: the install directory was set up in " + places.data_folder;
}

bool LoadApplication(JobSettings& settings, AppValues& app, const InstallPlaces& places,
                     Operator& op, std::string& status) {
  // Defaults are set first, so fields the settings file does not reach hold defaults rather than
  // earlier values.
  settings = JobSettings{};
  status = PrepareInstallDir(app, places);
  return ReadSettings(SettingsFilePath(app.InstallDir), settings, op);
}

}  // namespace folvane
