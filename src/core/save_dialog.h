// The save dialog as logic sees it: ask the operator for the name of a file to
// write. The GUI shows its file dialog, the command line names the file in an
// option, and tests answer from a script.
#pragma once

#include <string>

namespace folvane {

/// What the dialog starts with and how it behaves.
struct SaveDialogRequest {
  std::string folder;             ///< initial folder; "" for the current one
  std::string file_name;          ///< initial file name
  std::string default_extension;  ///< with its dot; added when the chosen name has none
  std::string filter;             ///< "Caption|pattern|Caption|pattern..."
  int filter_index = 1;           ///< the filter chosen at first, counted from 1
  bool confirm_overwrite = true;  ///< ask before an existing file is chosen
  std::string title;              ///< the dialog's caption; "" for the usual "Save As"

  bool operator==(const SaveDialogRequest&) const = default;
};

class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  /// Shows the dialog. True with the chosen path in `path`; false when the
  /// operator cancelled.
  virtual bool Ask(const SaveDialogRequest& request, std::string& path) = 0;
};

}  // namespace folvane
