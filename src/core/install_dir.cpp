/*
 * Finds the install directory. ConfigFolders lists the XDG configuration folders in search order,
 * and ReadInstallDir checks each one for the program's INI file. It takes the first non-empty
 * InDir value that ReadIniValue returns; otherwise it falls back to the current working directory
 * and leaves InstallDirKnown false.
 */
#include "core/install_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace folvane {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

/// An INI value as Qt's settings store writes it: optionally in double quotes,
/// with backslash escapes inside.
std::string Unquote(const std::string& raw) {
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return raw;
  std::string value;
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    // A backslash makes the next character literal, so "a\"b" in quotes gives a"b; a backslash
    // just before the closing quote is kept.
    if (raw[i] == '\\' && i + 2 < raw.size()) ++i;
    value.push_back(raw[i]);
  }
  return value;
}

}  // namespace

// The user folder comes first ($XDG_CONFIG_HOME, else $HOME/.config), then each entry of
// $XDG_CONFIG_DIRS, which defaults to /etc/xdg; "/a::/b" gives "/a" and "/b".
std::vector<std::string> ConfigFolders() {
  std::vector<std::string> folders;
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config_home && *config_home) {
    folders.emplace_back(config_home);
  } else if (home && *home) {
    folders.push_back(std::string(home) + "/.config");
  }
  const char* config_dirs = std::getenv("XDG_CONFIG_DIRS");
  std::string dirs = config_dirs && *config_dirs ? config_dirs : "/etc/xdg";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const auto colon = dirs.find(':', start);
    const std::string dir = dirs.substr(start, colon == std::string::npos ? colon : colon - start);
    if (!dir.empty()) folders.push_back(dir);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return folders;
}

bool ReadIniValue(const std::string& path, const std::string& group, const std::string& key,
                  std::string& value) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  bool in_group = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // The name between the brackets must equal group exactly, and a header for another group
      // stops keys from matching until the group reappears.
      in_group = line.substr(1, line.size() - 2) == group;
      continue;
    }
    if (!in_group) continue;
    const auto equals = line.find('=');
    // The first matching key in the group wins, and lines without '=' are skipped.
    if (equals == std::string::npos || Trim(line.substr(0, equals)) != key) continue;
    value = Unquote(Trim(line.substr(equals + 1)));
    return true;
  }
  return false;
}

void ReadInstallDir(AppValues& app, const std::vector<std::string>& config_folders) {
  app.InstallDirKnown = false;
  for (const std::string& folder : config_folders) {
    std::string value;
    if (ReadIniValue(folder + "/Quaylor/Folvane.conf", "6.00", "InDir", value) &&
        !value.empty()) {
      while (value.size() > 1 && value.back() == '/') value.pop_back();
      app.InstallDir = value;
      app.InstallDirKnown = true;
      return;
    }
  }
  std::string cwd(4096, '\0');
  // If getcwd fails, for instance on a path longer than the buffer, "." is used.
  app.InstallDir = ::getcwd(cwd.data(), cwd.size()) ? std::string(cwd.c_str()) : ".";
}

void ReadInstallDir(AppValues& app) { ReadInstallDir(app, ConfigFolders()); }

}  // namespace folvane
