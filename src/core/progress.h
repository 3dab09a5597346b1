// Progress of long work: the progress window's text, bar and stop flag, and the
// run log of an imposition. The GUI processes pending events when polled; the
// command line draws a bar on stderr and turns Ctrl-C into a stop request.
#pragma once

#include <string_view>

namespace folvane {

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual void SetText(std::string_view text) = 0;
  /// The bar runs from 0 to maximum.
  virtual void SetMaximum(long long maximum) = 0;
  virtual void SetPosition(long long position) = 0;
  /// Keeps the interface alive between blocks of work and returns the stop flag:
  /// true once the operator pressed Stop.
  virtual bool Check() = 0;
};

/// Where an imposition run writes its log lines.
class RunLog {
 public:
  virtual ~RunLog() = default;
  virtual void Log(std::string_view line) = 0;
};

/// A Progress that shows nothing and never stops, for work nobody watches.
class SilentProgress final : public Progress {
 public:
  void SetCaption(std::string_view) override {}
  void SetText(std::string_view) override {}
  void SetMaximum(long long) override {}
  void SetPosition(long long) override {}
  bool Check() override { return false; }
};

/// A RunLog that drops every line.
class NullRunLog final : public RunLog {
 public:
  void Log(std::string_view) override {}
};

}  // namespace folvane
