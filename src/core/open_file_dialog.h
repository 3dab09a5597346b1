// The open dialog as logic sees it: ask the operator for a file to read. The GUI
// shows its file dialog and tests answer from a script.
#pragma once

#include <string>

namespace folvane {

/// What the dialog starts with.
struct OpenDialogRequest {
  std::string folder;     ///< initial folder; "" for the current one
  std::string file_name;  ///< initial file name
  std::string filter;     ///< "Caption|pattern|Caption|pattern..."
  int filter_index = 1;   ///< the filter chosen at first, counted from 1

  bool operator==(const OpenDialogRequest&) const = default;
};

class OpenFileDialog {
 public:
  virtual ~OpenFileDialog() = default;
  /// Shows the dialog. True with the chosen existing file in `path`; false when
  /// the operator cancelled.
  virtual bool Ask(const OpenDialogRequest& request, std::string& path) = 0;
};

}  // namespace folvane
