// The open dialog as logic sees it: ask the operator for an existing file to
// read. The GUI shows its file dialog, the command line names the file in an
// argument, and tests answer from a script.
#pragma once

#include <string>

namespace folvane {

/// What the dialog starts with.
struct OpenDialogRequest {
  std::string folder;             ///< initial folder; "" for the current one
  std::string file_name;          ///< initial file name
  std::string default_extension;  ///< with its dot; added when the chosen name has none
  std::string filter;             ///< "Caption|pattern|Caption|pattern..."

  bool operator==(const OpenDialogRequest&) const = default;
};

class OpenDialog {
 public:
  virtual ~OpenDialog() = default;
  /// Shows the dialog. True with the chosen path in `path`; false when the
  /// operator cancelled.
  virtual bool Ask(const OpenDialogRequest& request, std::string& path) = 0;
};

}  // namespace folvane
