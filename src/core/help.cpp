/*
 * Tracks the help window's current file, page and anchor. Each Show* method picks a file or topic
 * page and hands it to Show, which checks that it exists, stores it, marks the window visible and
 * calls changed. ShowTutorials switches files until ShowContents or ShowTopic switches back.
 */
#include "core/help.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/paths.h"
#include "core/text_file.h"

namespace folvane {

Help::Help(const AppValues& app, Operator& op)
    : app_(app), op_(op), help_file_(app.InstallDir + "/" + kMainHelp) {}

void Help::ShowContents() {
  help_file_ = app_.InstallDir + "/" + kMainHelp;
  Show(help_file_, "");
}

void Help::ShowTutorials() {
  help_file_ = app_.InstallDir + "/" + kTutorials;
  Show(help_file_, "");
}

void Help::ShowHelpFile() { Show(help_file_, ""); }

void Help::ShowTopic(int topic) {
  help_file_ = app_.InstallDir + "/" + kMainHelp;
  const std::string page = FindTopicPage(DirectoryPart(help_file_), topic);
  if (page.empty()) {
    // A missing topic still opens the main contents page after the warning.
    op_.Tell(Message{"The help topic " + std::to_string(topic) + " cannot be found.", kCaption,
                     Icon::Warning, Buttons::Ok});
    Show(help_file_, "");
    return;
  }
  Show(page, std::to_string(topic));
}

// On failure, page_, anchor_ and visible_ keep their previous values and changed is not called.
bool Help::Show(const std::string& page, const std::string& anchor) {
  if (!FileExists(page) || IsDirectory(page)) {
    op_.Tell(Message{"Cannot find the help file " + page, kCaption, Icon::Warning, Buttons::Ok});
    return false;
  }
  page_ = page;
  anchor_ = anchor;
  visible_ = true;
  if (changed) changed();
  return true;
}

std::string Help::FindTopicPage(const std::string& folder, int topic) {
  std::error_code error;
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".html") pages.push_back(entry.path().string());
  }
  // Directory order is unspecified, so sorting makes the first match by name win.
  std::sort(pages.begin(), pages.end());
  const std::string number = std::to_string(topic);
  for (const std::string& page : pages) {
    std::string text, read_error;
    if (!ReadTextFile(page, text, read_error)) continue;
    for (const char* attribute : {" id=\"", " name=\""}) {
      // For topic 12 this looks for id="12" or name="12"; the closing quote keeps id="120" from
      // matching.
      if (text.find(attribute + number + "\"") != std::string::npos) return page;
    }
  }
  return "";
}

}  // namespace folvane
