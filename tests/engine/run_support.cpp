/*
 * Runs end-to-end imposition jobs for the tests and gives them helpers for child processes,
 * Ghostscript and generated pages. JobRun owns a temporary folder, film-job settings and recording
 * fakes. It copies or writes a Template and its pages into that folder, then runs IndexColours
 * followed by RunImposition, wired to its own members, which the tests read afterwards. Child
 * programs are started with posix_spawn: no shell, standard input from /dev/null, and stdout and
 * stderr sent to numbered files that are read back after waitpid. RunFolvane and the Ghostscript
 * helpers all go through this path, and GreyPage writes EPS pages sized in millimetres and
 * converted to points.
 */
#include "engine/run_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "core/paths.h"
#include "core/progress.h"
#include "core/text.h"
#include "engine/plate_colours.h"
#include "output/ghostscript.h"
#include "publications/indexer.h"
#include "publications/page_colour_reader.h"

// The POSIX process environment; EnvironmentWith copies it because posix_spawn is given an
// explicit environment array instead of inheriting one.
extern char** environ;

namespace folvane::testing {

// Every fixture path is built from FOLVANE_FIXTURES, so moving the fixtures only needs that one
// value changed.
std::string JobFixtures() { return std::string(FOLVANE_FIXTURES) + "/jobs"; }
std::string FixtureInstallDir() { return JobFixtures() + "/install"; }

// Always the date text of instant 0 with zone text "0", so a library run's header does not depend
// on when the test runs.
std::string FixedJobClock::DateText() const { return JobDateText(0, "0"); }

// The minimum is ignored and only the latest maximum is kept. Every position is appended, so a
// test can check the last one, e.g. positions.back() == 3072000 after a 3072000-byte copy.
void RecordingRunWindow::SetProgress(long long, long long maximum, long long position) {
  last_maximum = maximum;
  positions.push_back(position);
}

// Whole-line equality: a logged line that only contains `line` does not count.
bool RecordingRunWindow::Logged(std::string_view line) const {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

JobSettings FilmJobSettings() {
  JobSettings s;
  s.ColourBarPath = "colourbar.eps";
  s.ColourBarName = "colourbar.eps";
  s.PsVersion = 2;
  s.FilmBorder = 10;
  s.FilmSetterW = 1296;
  s.FilmSetterD = 1728;
  s.PlateGrip = 40;
  s.PlateSetterW = 2112;
  s.PlateSetterD = 1715;
  s.PlateGripEdge = 2;
  s.Plates = {{"Small offset 510 x 400", 510, 400, 30, 2},
              {"B2 745 x 605", 745, 605, 40, 2},
              {"B1 1030 x 790", 1030, 790, 48, 2}};
  s.PlateSelection = 0;
  // The active border and setter size are copied from the film fields, not the plate ones, which
  // is what makes this a film job. Changing FilmBorder later does not change BorderOrGrip; tests
  // override BorderOrGrip or SetterWidth directly.
  s.BorderOrGrip = s.FilmBorder;
  s.SetterWidth = s.FilmSetterW;
  s.SetterDepth = s.FilmSetterD;
  return s;
}

// out is built from dir, which works because dir is declared before out in the class. The out
// folder is created at once so runs can write there and early-failure tests can check it stays
// empty.
JobRun::JobRun() : out(dir.File("out")), settings(FilmJobSettings()) {
  std::filesystem::create_directory(out);
  // The fixture install folder is marked as known, so the run takes its include files and colour
  // bar from there.
  app.InstallDir = FixtureInstallDir();
  app.InstallDirKnown = true;
  app.ProgramVersion = "6.0.0";
  state.Interactive = true;
}

void JobRun::UseFixture(const std::string& name) {
  namespace fs = std::filesystem;
  // Copies every .eps and .ps file at the top level of the fixtures, not only the pages this
  // Template names; overwrite_existing keeps repeated calls from failing on files already copied.
  for (const auto& entry : fs::directory_iterator(JobFixtures())) {
    const std::string file = entry.path().filename().string();
    const std::string extension = ExtensionOf(file);
    if (entry.is_regular_file() && (extension == ".eps" || extension == ".ps"))
      fs::copy_file(entry.path(), dir.File(file), fs::copy_options::overwrite_existing);
  }
  fs::copy_file(JobFixtures() + "/" + name + ".imp", dir.File(name + ".imp"),
                fs::copy_options::overwrite_existing);
  // The source is the copy beside the pages. The destination is named after the Template inside
  // out/, and the run derives its outputs from that name: book.imf, or book01.imf and book02.imf
  // with separate files.
  settings.SourcePath = dir.File(name + ".imp");
  settings.DestinationPath = out + "/" + name + ".imp";
}

void JobRun::UseTemplate(const std::string& name, const std::string& text) {
  settings.SourcePath = AddFile(name + ".imp", text);
  settings.DestinationPath = out + "/" + name + ".imp";
}

std::string JobRun::AddFile(const std::string& name, const std::string& bytes) {
  const std::string path = dir.File(name);
  WriteFile(path, bytes);
  return path;
}

// Each call builds a fresh indexer, silent progress and null log, but shares settings, state,
// sections and op with Impose. IndexColours takes the path as a variable it may rewrite, so the
// result is stored back as the source.
bool JobRun::Index() {
  PageIndexer indexer;
  SilentProgress progress;
  IndexerColourReader reader(indexer, progress);
  NullRunLog log;
  PlateColourContext context{settings, state, sections, op, log, progress};
  std::string path = settings.SourcePath;
  const bool indexed = IndexColours(path, context, reader);
  settings.SourcePath = path;
  return indexed;
}

// When indexing fails, Impose is never called and its effects (outputs, messages) are absent.
bool JobRun::Run() { return Index() && Impose(); }

// The services and records are built from the run's own members, so the window, operator messages
// and run state can be inspected once the call returns.
bool JobRun::Impose() {
  RunServices services{op, window, snippets};
  services.Clock = &clock;
  services.PortFolder = port_folder;
  RunRecords records{settings, app, state, sections};
  return RunImposition(records, services);
}

std::string JobRun::ReadOutput(const std::string& name) const { return ReadFile(Output(name)); }

// Compares the message text exactly; the title is not looked at.
bool JobRun::ToldCompleted() const {
  for (const Message& m : op.messages)
    if (m.text == "COMPLETED IMPOSITION") return true;
  return false;
}

std::string JobRun::Messages() const {
  std::string text;
  for (const Message& m : op.messages) text += m.title + " | " + m.text + "\n";
  return text;
}

void ExpectGolden(const std::string& name, const std::string& actual) {
  ExpectGoldenFile(JobFixtures() + "/golden/" + name, actual);
}

// Counts non-overlapping matches because each search resumes past the previous match, so
// CountOf("aaaa", "aa") is 2, not 3.
int CountOf(std::string_view text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size()))
    ++count;
  return count;
}


// --- Child processes ---------------------------------------------------------------

namespace {

/// This process's environment with `extra` ("NAME=value") added or replaced.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    // The key keeps its '=', so for "PATH=/bin" it is "PATH=" and an extra "PATHX=1" does not
    // replace it, while "PATH=/tmp" does.
    const std::string key = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    // rfind(key, 0) == 0 is a prefix test; the inherited entry is dropped and the extra value is
    // appended after all others.
    for (const std::string& x : extra) replaced = replaced || x.rfind(key, 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers point into the strings of `texts`, so those strings must stay alive and unchanged
// until posix_spawn has returned. The trailing nullptr ends the array as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::optional<Child> StartProgram(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& env, const TempDir& dir) {
  // Several children may share the folder: each takes the next free name.
  int serial = 1;
  while (FileExists(dir.File(Format("child%d.out", serial)))) ++serial;
  Child child;
  child.out_path = dir.File(Format("child%d.out", serial));
  child.err_path = dir.File(Format("child%d.err", serial));
  // Local copies, so Pointers can hand out mutable char* into them; both live until the spawn
  // below is done.
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = EnvironmentWith(env);
  std::vector<char*> arg_pointers = Pointers(args);
  std::vector<char*> env_pointers = Pointers(environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 0, 1 and 2 are opened in the child: stdin from /dev/null so nothing waits for
  // terminal input, and stdout and stderr are truncated into this child's own pair of files.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, child.out_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, child.err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // posix_spawn does no PATH search, so argv[0] must be a full path. The file actions are
  // destroyed whether or not the spawn worked; on failure the caller gets nullopt.
  const int spawned = posix_spawn(&child.pid, arg_pointers[0], &actions, nullptr,
                                  arg_pointers.data(), env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  return child;
}

// Blocks until the child ends. A normal exit gives its exit code, a death by signal gives 128 plus
// the signal (137 for SIGKILL, 9), and a failed waitpid leaves status at -1. Both files are read
// after the wait, so they are complete.
ProgramResult WaitProgram(const Child& child) {
  ProgramResult result;
  int status = 0;
  if (::waitpid(child.pid, &status, 0) == child.pid)
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(child.out_path);
  result.err = ReadFile(child.err_path);
  return result;
}

ProgramResult RunWithEnv(const std::vector<std::string>& argv,
                         const std::vector<std::string>& env) {
  // A fresh folder holds the two output files for this call only; a failed start returns the
  // default result, status -1 and empty texts.
  TempDir dir;
  const std::optional<Child> child = StartProgram(argv, env, dir);
  if (!child) return {};
  return WaitProgram(*child);
}

ProgramResult RunFolvane(const std::string& install_dir, std::vector<std::string> args) {
  // The CLI path and --install-dir go in front of the caller's arguments. SOURCE_DATE_EPOCH=0
  // replaces any inherited value, giving the same date FixedJobClock gives library runs.
  args.insert(args.begin(), {FOLVANE_CLI, "--install-dir", install_dir});
  return RunWithEnv(args, {"SOURCE_DATE_EPOCH=0"});
}

// --- Ghostscript -------------------------------------------------------------------

std::string GhostscriptPath() {
  // Tries each PATH folder in order and returns the first executable gs; an empty element means
  // the current folder, so "/usr/bin::/bin" also tries "./gs". Without PATH only /usr/bin and /bin
  // are tried, and an empty string means none was found.
  const char* search = std::getenv("PATH");
  std::stringstream folders(search ? search : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/gs";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool JobBoundingBox(std::string_view job, int& width, int& height) {
  // Only the first box whose origin is written exactly "0 0 " is found, and the two numbers are
  // read from at most 40 bytes after it: "%%BoundingBox: 0 0 842 595" gives 842 and 595. False
  // when the key is absent or the numbers do not parse.
  const std::string_view key = "%%BoundingBox: 0 0 ";
  const auto at = job.find(key);
  if (at == std::string_view::npos) return false;
  std::istringstream values(std::string(job.substr(at + key.size(), 40)));
  return static_cast<bool>(values >> width >> height);
}

namespace {

/// Folvane's own render command (the sheet's size, fixed media, no turning) with
/// the Ghostscript found here.
std::vector<std::string> GhostscriptArgs(const std::string& gs, double width_pt, double height_pt,
                                         int dpi, const std::string& pictures,
                                         const std::string& job_path) {
  // RenderCommand supplies the product's own arguments; only the program is swapped for the gs
  // found on PATH, so the render uses the options the product uses.
  std::vector<std::string> argv =
      RenderCommand(job_path, pictures, dpi, SheetSize{width_pt, height_pt}, "pgmraw");
  argv[0] = gs;
  return argv;
}

}  // namespace

GhostscriptRun ReadWithGhostscript(const std::string& job_path, const TempDir& dir, int dpi) {
  GhostscriptRun run;
  const std::string gs = GhostscriptPath();
  int width = 0, height = 0;
  // Without gs or a bounding box the default run is returned: status -1, no messages, zero pages.
  // The box's whole points become the media size.
  if (gs.empty() || !JobBoundingBox(ReadFile(job_path), width, height)) return run;
  const std::string prefix = NamePart(job_path) + "-page";
  const ProgramResult result =
      RunWithEnv(GhostscriptArgs(gs, width, height, dpi, dir.File(prefix + "%03d.pgm"), job_path));
  // Pictures are written as <name>-page001.pgm, -page002.pgm and so on; pages counts them
  // consecutively from 001 and stops at the first gap.
  run.status = result.status;
  run.messages = result.out + result.err;
  while (FileExists(dir.File(Format("%s%03d.pgm", prefix.c_str(), run.pages + 1)))) ++run.pages;
  return run;
}

bool RenderGrey(const std::string& job_path, double width_pt, double height_pt, int dpi,
                const TempDir& dir, GreyImage& image, std::string& messages) {
  // Without gs, false is returned and messages is left untouched. The "-render" prefix keeps these
  // pictures apart from ReadWithGhostscript's in the same folder, and only picture 001 is parsed;
  // a non-zero exit or an unparsable picture also gives false.
  const std::string gs = GhostscriptPath();
  if (gs.empty()) return false;
  const std::string prefix = NamePart(job_path) + "-render";
  const ProgramResult result = RunWithEnv(
      GhostscriptArgs(gs, width_pt, height_pt, dpi, dir.File(prefix + "%03d.pgm"), job_path));
  messages = result.out + result.err;
  return result.status == 0 && ParsePgm(ReadFile(dir.File(prefix + "001.pgm")), image);
}

// --- Generated pages -----------------------------------------------------------------

std::string GreyPage(double width, double depth, double grey, double bleed) {
  // Points per millimetre, about 2.8346.
  constexpr double k = 72.0 / 25.4;
  // Full page size including the bleed on both sides, in points: 100 x 50 mm with 5 mm bleed is
  // 110 x 60 mm, about 311.81 x 170.08 pt.
  const double w = (width + 2 * bleed) * k, d = (depth + 2 * bleed) * k;
  std::string page = "%!PS-Adobe-3.0 EPSF-3.0\n";
  // %%%% prints "%%". Adding 0.499 before %.0f rounds up any fraction above 0.001, so the box
  // covers the artwork: 311.81 becomes 312, 170.08 becomes 171.
  page += Format("%%%%BoundingBox: 0 0 %.0f %.0f\n", w + 0.499, d + 0.499);
  page += Format("%%%%Title: grey %.2f\n%%%%EndComments\n", grey);
  page += Format("%.2f setgray 0 0 %.3f %.3f rectfill\n", grey, w, d);
  // PostScript's origin is at the bottom left, so the marker starts at bleed plus 10 % of the
  // width and bleed plus 60 % of the depth and spans 30 % of each, which puts it in the upper left
  // part of the trim box.
  page += Format("0 setgray %.3f %.3f %.3f %.3f rectfill\n", (bleed + 0.1 * width) * k,
                 (bleed + 0.6 * depth) * k, 0.3 * width * k, 0.3 * depth * k);
  page += "%%EOF\n";
  return page;
}

}  // namespace folvane::testing
