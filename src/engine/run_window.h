// What an imposition run shows while it works and how the operator stops it: the
// source and destination, the log, the progress bar, the current item's values,
// and the abort request. The GUI's run window, the command line's stderr view and
// the tests' recorder implement it.
#pragma once

#include <string>
#include <string_view>

#include "core/progress.h"

namespace folvane {

/// The values of the item being imposed, as the run window shows them.
struct PageValues {
  double ImpositionDepth = 0;
  int PageNumber = 0;
  double fwidth = 0, fdepth = 0, xloc = 0, yloc = 0, angle = 0, tswidth = 0, tewidth = 0;
  std::string PageFile;
};

class RunWindow : public RunLog {
 public:
  virtual void ShowSource(std::string_view source) = 0;
  virtual void ShowDestination(std::string_view destination) = 0;
  virtual void SetProgress(long long minimum, long long maximum, long long position) = 0;
  virtual void ShowPageValues(const PageValues& values) = 0;
  /// Lets the interface handle pending input. True when the operator asked to abort
  /// since the last call (the GUI has confirmed it with "Cancel Process NOW!").
  virtual bool Pump() = 0;
};

/// A run window nobody watches: no log, no abort.
class NullRunWindow final : public RunWindow {
 public:
  void Log(std::string_view) override {}
  void ShowSource(std::string_view) override {}
  void ShowDestination(std::string_view) override {}
  void SetProgress(long long, long long, long long) override {}
  void ShowPageValues(const PageValues&) override {}
  bool Pump() override { return false; }
};

}  // namespace folvane
