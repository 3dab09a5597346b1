// What the end-to-end tests of imposition runs share: a run of the library in a
// temporary folder with recording fakes, golden-file comparison, child processes
// with their own environment (folvane-cli, Ghostscript), grey-level renders of a
// job, and generated EPS pages.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/job_settings.h"
#include "engine/device_snippets.h"
#include "engine/imposition_run.h"
#include "engine/job_text.h"
#include "engine/run_state.h"
#include "engine/run_window.h"
#include "engine/sections.h"
#include "support/golden.h"
#include "support/grey_image.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"

namespace folvane::testing {

/// tests/fixtures/jobs: Templates, pages, the install folder and the goldens.
std::string JobFixtures();
/// The fixture install folder (include files and the colour bar).
std::string FixtureInstallDir();

/// The header date of every library run: the instant 0 in UTC, as the command
/// line shows it with SOURCE_DATE_EPOCH=0.
class FixedJobClock final : public JobClock {
 public:
  std::string DateText() const override;
};

/// A run window that records what the run shows and asks to abort once Pump has
/// been called `abort_after` times (never when negative).
class RecordingRunWindow final : public RunWindow {
 public:
  void Log(std::string_view line) override { lines.emplace_back(line); }
  void ShowSource(std::string_view text) override { sources.emplace_back(text); }
  void ShowDestination(std::string_view text) override { destinations.emplace_back(text); }
  void SetProgress(long long minimum, long long maximum, long long position) override;
  void ShowPageValues(const PageValues& values) override { pages.push_back(values); }
  bool Pump() override {
    ++pumps;
    return abort_after >= 0 && pumps > abort_after;
  }

  bool Logged(std::string_view line) const;

  std::vector<std::string> lines, sources, destinations;
  std::vector<PageValues> pages;
  std::vector<long long> positions;
  long long last_maximum = 0;
  int pumps = 0;
  int abort_after = -1;
};

/// One imposition run of the library in its own temporary folder. The folder
/// holds the Template and its pages; the outputs go to `out/` in it. The settings
/// start as a film job on the setter of the shipped settings file.
class JobRun {
 public:
  JobRun();

  /// Copies the fixture Template `name` (without ".imp") and every page file of
  /// the fixtures into the run's folder, and makes it the run's source.
  void UseFixture(const std::string& name);
  /// Writes `text` as the Template `name` (without ".imp") and makes it the source.
  void UseTemplate(const std::string& name, const std::string& text);
  /// Writes a file into the run's folder; returns its path.
  std::string AddFile(const std::string& name, const std::string& bytes);

  /// IndexColours on the source, as job setup does before a run; false when it fails.
  bool Index();
  /// RunImposition alone, on the section table as it stands.
  bool Impose();
  /// Index() and then Impose(); the result of the run.
  bool Run();

  std::string Output(const std::string& name) const { return out + "/" + name; }
  std::string ReadOutput(const std::string& name) const;
  /// The operator was told "COMPLETED IMPOSITION".
  bool ToldCompleted() const;
  /// The messages told, as "title | text" lines, for failure output.
  std::string Messages() const;

  TempDir dir;
  std::string out;  ///< destination folder
  JobSettings settings;
  AppValues app;
  RunState state;
  Sections sections;
  DeviceSnippets snippets;
  FixedJobClock clock;
  RecordingOperator op;
  RecordingRunWindow window;
  std::string port_folder = "/dev";  ///< where the run looks for the parallel ports
};

/// The settings of a film job on the shipped settings file's film setter.
JobSettings FilmJobSettings();

/// Compares `actual` with the golden file `name` in jobs/golden and names the
/// first line that differs. FOLVANE_REGENERATE_GOLDENS=1 rewrites the file first.
void ExpectGolden(const std::string& name, const std::string& actual);

int CountOf(std::string_view text, std::string_view part);

// --- Child processes ---------------------------------------------------------------

struct ProgramResult {
  int status = -1;  ///< exit status, or 128 + signal
  std::string out;
  std::string err;
};

/// Runs a program (full path) with an argument vector and no shell, its standard
/// input from /dev/null, with `env` added to this process's environment.
ProgramResult RunWithEnv(const std::vector<std::string>& argv,
                         const std::vector<std::string>& env = {});

/// A child started and not yet waited for; stdout and stderr go to files.
struct Child {
  pid_t pid = -1;
  std::string out_path, err_path;
};
std::optional<Child> StartProgram(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& env, const TempDir& dir);
ProgramResult WaitProgram(const Child& child);

/// folvane-cli with the install folder `install_dir` and SOURCE_DATE_EPOCH=0.
ProgramResult RunFolvane(const std::string& install_dir, std::vector<std::string> args);

// --- Ghostscript -------------------------------------------------------------------

/// The Ghostscript program, or empty when it is not installed.
std::string GhostscriptPath();

/// The sheet size "%%BoundingBox: 0 0 w h" of the first header of a job.
bool JobBoundingBox(std::string_view job, int& width, int& height);

struct GhostscriptRun {
  int status = -1;
  std::string messages;  ///< what gs printed: the jobs' "Ripping file" lines, errors
  int pages = 0;         ///< pictures written
};

/// Reads the job with gs -dSAFER -dBATCH -dNOPAUSE onto fixed media of the job's
/// bounding box, rendered with pgmraw at `dpi` into `dir`.
GhostscriptRun ReadWithGhostscript(const std::string& job_path, const TempDir& dir, int dpi = 10);

/// Renders the first page of a job with pgmraw at `dpi` on fixed media of
/// `width_pt` x `height_pt` points; false (with gs's messages) when it fails.
bool RenderGrey(const std::string& job_path, double width_pt, double height_pt, int dpi,
                const TempDir& dir, GreyImage& image, std::string& messages);

// --- Generated pages -----------------------------------------------------------------

/// An EPS page of `width` x `depth` mm whose artwork fills its trim box with grey
/// `grey` and goes on `bleed` mm beyond it on every side. The trim box lies
/// `bleed` mm inside the bounding box, so the page is placed with xloc = yloc =
/// bleed. A black marker fills the part of the trim box from 10 % to 40 % of the
/// width and from 60 % to 90 % of the depth (its upper left), so a turned page
/// shows which way it was turned.
std::string GreyPage(double width, double depth, double grey, double bleed = 5.0);

}  // namespace folvane::testing
