// The imposition run: turns one Template and its page files into an imposed
// PostScript job, or one job per section, written to the destination of the job's
// settings. It reads the Template's body item by item, writes the header, sheet and
// page code around every page, copies the pages in, and reports through the run
// window and the operator.
#pragma once

#include "core/job_settings.h"
#include "core/operator.h"
#include "engine/device_snippets.h"
#include "engine/job_output.h"
#include "engine/job_text.h"
#include "engine/run_state.h"
#include "engine/run_window.h"
#include "engine/sections.h"

namespace folvane {

/// What a run works with besides its records.
struct RunServices {
  Operator& Op;
  RunWindow& Window;
  const DeviceSnippets& Snippets;
  PrintService* Printer = nullptr;   ///< needed when the destination is a printer queue
  const JobClock* Clock = nullptr;   ///< the header's date; null: the system clock
  std::string PortFolder = "/dev";   ///< where the parallel ports' devices live
};

/// The records a run reads and changes. `sections` and `state.SectionCount` come
/// from IndexColours on the same Template.
struct RunRecords {
  JobSettings& Settings;
  const AppValues& App;
  RunState& State;
  Sections& Table;
};

/// Runs the imposition. True (and RunOk) when the job is complete; false after a
/// failure or an abort, which the operator has been told about.
bool RunImposition(RunRecords& records, RunServices& services);

/// The output names of a run: the folder part of the destination (with its
/// trailing separator, or empty), the Template's name without folder and extension,
/// and the extension ".prf" for proofs or ".imf".
struct OutputNames {
  std::string Folder;
  std::string TemplateName;
  std::string Extension;
  /// The one output of a run.
  std::string RunOutput() const { return Folder + TemplateName + Extension; }
  /// The output of section `number` (1-based) with separate files.
  std::string SectionOutput(int number) const;
};
OutputNames FormOutputNames(const JobSettings& settings);

}  // namespace folvane
