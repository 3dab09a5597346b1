// Job setup as another window opens it: the Template editor's Impose button hands
// its saved Template over this way. The job setup dialog implements it; a program
// without job setup passes none, and the Impose button is not shown.
#pragma once

namespace folvane {

class JobSetupOpener {
 public:
  virtual ~JobSetupOpener() = default;
  /// Shows the job setup dialog modally on the Template that SourcePath names and
  /// returns when it closes.
  virtual void ShowJobSetup() = 0;
};

}  // namespace folvane
