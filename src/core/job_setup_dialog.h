// The job setup dialog as the windows that open it see it: shown modally on the
// Template that JobSettings.SourcePath names; the operator starts the imposition
// there. The GUI shows its dialog, the command line runs impose, tests record.
#pragma once

namespace folvane {

class JobSetupDialog {
 public:
  virtual ~JobSetupDialog() = default;
  /// Shows the dialog modally and returns when it closes.
  virtual void ShowModal() = 0;
};

}  // namespace folvane
