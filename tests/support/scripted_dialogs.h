// Test doubles of the file dialogs: they answer with a scripted path, or cancel,
// and record what they were asked.
#pragma once

#include <string>
#include <vector>

#include "core/open_dialog.h"
#include "core/save_dialog.h"

namespace folvane::testing {

template <typename Dialog, typename Request>
class ScriptedFileDialog final : public Dialog {
 public:
  bool Ask(const Request& request, std::string& path) override {
    requests.push_back(request);
    if (cancel) return false;
    path = answer;
    return true;
  }

  std::string answer;
  bool cancel = false;
  std::vector<Request> requests;
};

using ScriptedSaveDialog = ScriptedFileDialog<SaveDialog, SaveDialogRequest>;
using ScriptedOpenDialog = ScriptedFileDialog<OpenDialog, OpenDialogRequest>;

}  // namespace folvane::testing
