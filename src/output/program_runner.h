// Starting other programs (Ghostscript, the PDF viewer) with an argument vector,
// never through a shell. An interface, so that tests can stand in for a viewer
// that must not really open.
#pragma once

#include <string>
#include <vector>

namespace folvane {

struct ProgramResult {
  bool started = false;  ///< false: the program could not be started (see output)
  int status = -1;       ///< exit status, or 128 + the signal that ended it
  std::string output;    ///< what it wrote to stdout and stderr, at most 1 MiB of it
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  /// Runs argv[0] (looked up on PATH) and waits for it.
  virtual ProgramResult Run(const std::vector<std::string>& argv) = 0;
  /// Starts argv[0] and does not wait for it (a viewer); false when it could not
  /// be started.
  virtual bool Start(const std::vector<std::string>& argv) = 0;
};

/// Runs programs for real with posix_spawnp.
class SystemProgramRunner final : public ProgramRunner {
 public:
  ProgramResult Run(const std::vector<std::string>& argv) override;
  bool Start(const std::vector<std::string>& argv) override;
};

}  // namespace folvane
