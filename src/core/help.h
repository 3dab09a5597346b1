// The help window's logic: which help file is current (the main help or the
// tutorials), the page it shows, and the page of a topic number, found by the
// topic's anchor (id="N" or name="N") among the help pages.
#pragma once

#include <functional>
#include <string>

#include "core/job_settings.h"
#include "core/operator.h"

namespace folvane {

class Help {
 public:
  static constexpr const char* kCaption = "Folvane Help";
  /// The main help file and the tutorials, in the install directory.
  static constexpr const char* kMainHelp = "help/index.html";
  static constexpr const char* kTutorials = "help/tutorial.html";

  Help(const AppValues& app, Operator& op);

  /// The main help file becomes current and its contents page shows.
  void ShowContents();
  /// The tutorials become the help file and their contents page shows; the next
  /// ShowContents or ShowTopic goes back to the main help.
  void ShowTutorials();
  /// The contents page of the current help file (the help window's Contents).
  void ShowHelpFile();
  /// The main help file at the page that carries the topic's anchor.
  void ShowTopic(int topic);

  /// The current help file (a contents page).
  const std::string& help_file() const { return help_file_; }
  /// The page shown, and its anchor ("" for the top of the page).
  const std::string& page() const { return page_; }
  const std::string& anchor() const { return anchor_; }
  bool visible() const { return visible_; }
  void Hide() { visible_ = false; }

  /// The page among the help files in `folder` that carries the topic's anchor;
  /// "" when none does.
  static std::string FindTopicPage(const std::string& folder, int topic);

  /// Told when a page is to be shown (the window then comes to the front).
  std::function<void()> changed;

 private:
  bool Show(const std::string& page, const std::string& anchor);

  const AppValues& app_;
  Operator& op_;
  std::string help_file_;
  std::string page_;
  std::string anchor_;
  bool visible_ = false;
};

}  // namespace folvane
