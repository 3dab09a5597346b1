// folvane-cli impose as a whole: its exit statuses, the defaults it takes in place
// of the job setup dialog (plate colours read first, black angle 45, composite
// screen, one file per section exactly when there are no plate colours, every
// section unless --sections, the Nth predefined plate), names that PostScript
// must escape, and Ctrl-C during a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/job_settings.h"
#include "core/paths.h"
#include "core/text.h"
#include "engine/run_support.h"
#include "output/ppd_reader.h"

namespace folvane {
namespace {

using testing::GhostscriptPath;
using testing::GhostscriptRun;
using testing::HasLine;
using testing::JobFixtures;
using testing::JobRun;
using testing::ProgramResult;
using testing::ReadFile;
using testing::ReadWithGhostscript;
using testing::RunFolvane;
using testing::TempDir;
using testing::WriteFile;

/// A folder with the fixture Template `name` and all the fixture pages.
void CopyFixture(const TempDir& dir, const std::string& name) {
  namespace fs = std::filesystem;
  // Only regular files ending in .eps or .ps are copied, so every page a fixture Template can name
  // is present, while the other fixture Templates stay behind.
  for (const auto& entry : fs::directory_iterator(JobFixtures())) {
    const std::string ext = ExtensionOf(entry.path().string());
    if (entry.is_regular_file() && (ext == ".eps" || ext == ".ps"))
      fs::copy_file(entry.path(), dir.File(entry.path().filename().string()));
  }
  // The named Template keeps its file name, so its outputs are named after it in the same folder,
  // e.g. "leaf" gives leaf01.imf beside leaf.imp.
  fs::copy_file(JobFixtures() + "/" + name + ".imp", dir.File(name + ".imp"));
}

// The subcommand goes first, so callers pass the Template path followed by options, just as a user
// types them after "impose".
ProgramResult Impose(const std::string& install_dir, std::vector<std::string> args) {
  args.insert(args.begin(), "impose");
  return RunFolvane(install_dir, args);
}

// --- Exit statuses ------------------------------------------------------------------

struct StatusCase {
  // Used as the test's name through PrintTo and the instantiation's name lambda, so it must be a
  // valid gtest name with no spaces.
  const char* name;
  std::vector<std::string> options;
  bool remove_page;  // p2.eps goes before the run
  int status;
  const char* message;  // part of stderr; empty: nothing in particular
  bool output;          // leaf01.imf is there afterwards, complete or not
};

// Without this overload gtest would print the parameter as raw bytes; a failure now reports only
// the case name.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

// Status 0 is a finished job and 1 a run that fails. Status 2 is an option that cannot be used,
// and 3 a warning question that is declined. Without --yes the question is declined;
// bleed_accepted passes --yes, finishes with 0 and still shows the warning. Only missing_page
// leaves leaf01.imf behind without finishing.
const StatusCase kStatusCases[] = {
    {"complete", {}, false, 0, "", true},
    {"missing_page", {}, true, 1, "ERROR MERGING - File Not Found!", true},
    {"proof_size", {"--proof", "a5"}, false, 2, "--proof takes a4 or a3", false},
    {"plate_number",
     {"--plate", "4"},
     false,
     2,
     "the settings file has 3 predefined plates",
     false},
    {"port_number", {"--lpt", "9"}, false, 2, "--lpt takes a port number from 1 to 8", false},
    {"film_values", {"--film", "10,x"}, false, 2, "--film takes", false},
    {"two_sizes", {"--film", "10", "--plate", "1"}, false, 2, "choose one of", false},
    {"unknown_option", {"--nonsense"}, false, 2, "", false},
    {"bleed_declined",
     {"--bleed", "5"},
     false,
     3,
     "BLEED WARNING: Bleed has been set to   5mm - Continue?",
     false},
    {"angle_declined",
     {"--angle", "30"},
     false,
     3,
     "ANGLE WARNING: Angle is set at  30 degrees - Continue?",
     false},
    {"proof_declined",
     {"--proof", "a4"},
     false,
     3,
     "PROOFMODE WARNING: Proof Mode - Continue?",
     false},
    {"test_declined", {"--test"}, false, 3, "MODE: Test template Mode - continue?", false},
    {"bleed_accepted", {"--bleed", "5", "--yes"}, false, 0, "BLEED WARNING", true},
};

class ImposeStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ImposeStatusTest, ExitStatusAndMessage) {
  const StatusCase& c = GetParam();
  TempDir dir;
  CopyFixture(dir, "leaf");
  // Deleting p2.eps after copying makes the run fail while merging the page, which still leaves a
  // partial leaf01.imf.
  if (c.remove_page) std::filesystem::remove(dir.File("p2.eps"));
  // The Template path comes first, and each case's options are appended after it.
  std::vector<std::string> args = {dir.File("leaf.imp")};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const ProgramResult result = Impose(FOLVANE_SHARE, args);
  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  // Usage errors and declined questions stop before any output is written, so leaf01.imf must be
  // absent for statuses 2 and 3.
  EXPECT_EQ(FileExists(dir.File("leaf01.imf")), c.output);
  // Completion is told only for a complete job, and then the output is named.
  const bool told = result.err.find("COMPLETED IMPOSITION") != std::string::npos;
  EXPECT_EQ(told, c.status == 0) << result.err;
  if (c.status == 0) {
    // On success stdout lists each output path on its own line and nothing else.
    EXPECT_EQ(result.out, dir.File("leaf01.imf") + "\n");
  }
}

// Each instance is named after its case, e.g.
// Cli/ImposeStatusTest.ExitStatusAndMessage/missing_page.
INSTANTIATE_TEST_SUITE_P(Cli, ImposeStatusTest, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImposeStatus, AMissingTemplateFails) {
  TempDir dir;
  const ProgramResult result = Impose(FOLVANE_SHARE, {dir.File("none.imp")});
  EXPECT_EQ(result.status, 1);
  // The message names the file with its extension in capitals, so none.imp is reported as
  // none.IMP.
  EXPECT_NE(result.err.find(dir.File("none.IMP") + ": Filename NOT FOUND: ABORTING"),
            std::string::npos)
      << result.err;
}

TEST(ImposeStatus, CtrlCStopsTheRunWith130) {
  TempDir dir;
  // A page of many short lines copied line by line keeps the run busy long
  // enough to be interrupted while it copies.
  WriteFile(dir.File("long.ps"), "%!PS-Adobe-3.0\n" + std::string(16 * 1024 * 1024, '\n'));
  // A one-section Template whose only position names long.ps.
  WriteFile(dir.File("long.imp"),
            "VexoV6.0\r\n% Long 1\r\n  300 100.00 / 0   300 300.00 \\\r\n"
            "3 100.00 100.00 280.00 80.00  0.00  0.00 000 000.00 10.00 10.00 10.00 10.00 "
            "\"long.ps\"\r\n");
  // StartProgram returns without waiting for the program. --opi selects line-by-line copying, and
  // --single writes one output named long.imf with no section number.
  const std::optional<testing::Child> child =
      testing::StartProgram({FOLVANE_CLI, "--install-dir", FOLVANE_SHARE, "impose",
                             dir.File("long.imp"), "--opi", "--single"},
                            {}, dir);
  ASSERT_TRUE(child);
  // Wait for the job to begin, then press Ctrl-C.
  const std::string job = dir.File("long.imf");
  // This polls at most 5000 times, 1 ms apart (about five seconds), until long.imf exists and is
  // non-empty. If that never happens, the signal is still sent.
  for (int i = 0; i < 5000 && !(FileExists(job) && std::filesystem::file_size(job) > 0); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(child->pid, SIGINT);
  const ProgramResult result = testing::WaitProgram(*child);
  // 130 is 128 plus SIGINT's number 2, the status a shell reports for a program ended by Ctrl-C.
  EXPECT_EQ(result.status, 130) << result.err;
  EXPECT_EQ(result.err.find("COMPLETED IMPOSITION"), std::string::npos) << result.err;
  // Without a showpage line the sheet was never closed, so the copy really was cut short.
  EXPECT_EQ(ReadFile(job).find("\r\nshowpage\r\n"), std::string::npos);  // not finished
}

// --- Defaults --------------------------------------------------------------------

TEST(ImposeDefaults, TheJobIsTheLibrarysJobOnTheShippedSettings) {
  TempDir dir;
  CopyFixture(dir, "leaf");
  // No options at all, so every value comes from the defaults that take the place of job setup.
  const ProgramResult result = Impose(FOLVANE_SHARE, {dir.File("leaf.imp")});
  ASSERT_EQ(result.status, 0) << result.err;

  // The same job run through the library on the shipped film setter, composite,
  // black at 45 degrees, one file per section.
  JobRun run;
  run.UseFixture("leaf");
  // The library run is given the CLI's real version text and install folder, so its header bytes
  // can match the CLI's.
  run.app.ProgramVersion = ProgramVersionText();
  run.app.InstallDir = FOLVANE_SHARE;
  // The leaf Template has no plate colours, so job setup's default is one file per section.
  run.settings.SeparateFiles = true;
  // The shipped settings bind the shipped imagesetter PPD to the destination.
  JobSettings shipped;
  // The reader fills the destination presets of default settings from the shipped imagesetter PPD.
  // Its snippets are then given to the library run, as the CLI does for the shipped destination.
  PpdReader ppd(shipped.DestinationPresets);
  ppd.FName = std::string(FOLVANE_SHARE) + "/ppd/folvane-imagesetter.ppd";
  std::string error;
  ASSERT_TRUE(ppd.LoadPpd(error)) << error;
  run.snippets = ppd.Snippets();
  ASSERT_TRUE(run.Run()) << run.Messages();
  // EXPECT_TRUE on == keeps a mismatch from printing both whole jobs.
  EXPECT_TRUE(ReadFile(dir.File("leaf01.imf")) == run.ReadOutput("leaf01.imf"));
}

/// A copy of the shipped install folder whose settings file has the given lines
/// replaced ("key value", matched by key).
std::string InstallWith(const TempDir& dir, const std::vector<std::string>& lines) {
  namespace fs = std::filesystem;
  const std::string install = dir.File("install");
  // The recursive copy gives each test its own install folder, so editing its settings file never
  // touches FOLVANE_SHARE.
  fs::copy(FOLVANE_SHARE, install, fs::copy_options::recursive);
  std::string ini = ReadFile(install + "/vexo6.ini");
  for (const std::string& line : lines) {
    // The key runs up to and including the first space, e.g. "blackangle  30.0" gives the key
    // "blackangle ".
    const std::string key = line.substr(0, line.find(' ') + 1);
    // The search includes the newline before the key, so only a key at the start of a line
    // matches, and only its first such line.
    const std::size_t at = ini.find("\n" + key);
    // An unknown key is skipped silently, which is why the test checks afterwards that its
    // replacement took effect.
    if (at == std::string::npos) continue;
    const std::size_t end = ini.find('\n', at + 1);
    // This replaces everything after the newline up to the next one with the given line; on a last
    // line without a newline, replace stops at the end of the text.
    ini.replace(at + 1, end - at - 1, line);
  }
  WriteFile(install + "/vexo6.ini", ini);
  return install;
}

TEST(ImposeDefaults, JobSetupValuesReplaceTheSettingsFile) {
  TempDir dir;
  CopyFixture(dir, "book");
  // Settings that job setup overrides: another black angle, separations, one
  // file, a section selection.
  const std::string install = InstallWith(
      dir, {"blackangle  30.0", "COMPcheck FALSE", "SepFile FALSE", "AllProcess FALSE"});
  // This guard keeps the test from passing merely because the setting was never changed.
  ASSERT_NE(ReadFile(install + "/vexo6.ini").find("blackangle  30.0"), std::string::npos);
  const ProgramResult result = Impose(install, {dir.File("book.imp")});
  ASSERT_EQ(result.status, 0) << result.err;  // no angle question: the angle is 45
  // SepFile FALSE and AllProcess FALSE are ignored: with no plate colours there is one file per
  // section, and every section is imposed.
  EXPECT_EQ(result.out, dir.File("book01.imf") + "\n" + dir.File("book02.imf") + "\n");
  for (const char* name : {"book01.imf", "book02.imf"}) {
    const std::string job = ReadFile(dir.File(name));
    // The composite screen at the 45-degree black angle, not the 30 written in the settings file.
    EXPECT_NE(job.find("150.00 45.00 /defaultspot load setcolorscreen}if"), std::string::npos)
        << name;
    // COMPcheck FALSE is not taken up: no PSinit appears in either section's job.
    EXPECT_EQ(job.find("PSinit"), std::string::npos) << name;
  }
}

TEST(ImposeDefaults, SectionsSelectsTheSectionsToImpose) {
  TempDir dir;
  CopyFixture(dir, "book");
  // With --sections 2 only section 2 is imposed, so book01.imf is never written.
  const ProgramResult result = Impose(FOLVANE_SHARE, {dir.File("book.imp"), "--sections", "2"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(FileExists(dir.File("book01.imf")));
  EXPECT_TRUE(FileExists(dir.File("book02.imf")));
  // The book Template has two sections, so a selection reaching section 3 fails with status 1, and
  // the message repeats the selection as given.
  const ProgramResult bad = Impose(FOLVANE_SHARE, {dir.File("book.imp"), "--sections", "1-3"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("Page Selection ERROR: Check pages in selection queue: 1-3"),
            std::string::npos)
      << bad.err;
}

TEST(ImposeDefaults, PlateColoursMakeOneFileUnlessSeparateIsAsked) {
  // Plate colours give one file named after the Template unless --separate asks for one numbered
  // file per section.
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> outputs;
  } cases[] = {
      {{}, {"sep3.imf"}},
      {{"--separate"}, {"sep301.imf", "sep302.imf", "sep303.imf"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    CopyFixture(dir, "sep3");
    std::vector<std::string> args = {dir.File("sep3.imp")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramResult result = Impose(FOLVANE_SHARE, args);
    ASSERT_EQ(result.status, 0) << result.err;
    std::string listed;
    for (const std::string& output : c.outputs) {
      EXPECT_TRUE(FileExists(dir.File(output))) << output;
      listed += dir.File(output) + "\n";
    }
    EXPECT_EQ(result.out, listed);
    // The other naming scheme must not appear as well, e.g. no sep301.imf in a single-file run.
    EXPECT_FALSE(FileExists(dir.File(c.options.empty() ? "sep301.imf" : "sep3.imf")));
  }
}

TEST(ImposeDefaults, PlateColoursAreReadFromThePageFilesFirst) {
  TempDir dir;
  // No colour in the sheet line: the page's own comment gives the section its
  // colour, so the job is a separation with its plate colour bar resource.
  WriteFile(dir.File("cyan.ps"),
            "%!PS-Adobe-3.0\n%%PlateColor: Cyan\n%%EndComments\n0 0 100 100 rectfill\n%%EOF\n");
  WriteFile(dir.File("cyan.imp"),
            "VexoV6.0\r\n% Cyan 1\r\n  300 100.00 / 0   300 300.00 \\\r\n"
            "3 100.00 100.00 280.00 80.00  0.00  0.00 000 000.00 10.00 10.00 10.00 10.00 "
            "\"cyan.ps\"\r\n");
  const ProgramResult result = Impose(FOLVANE_SHARE, {dir.File("cyan.imp")});
  ASSERT_EQ(result.status, 0) << result.err;
  // The page's plate colour alone is enough to switch to one output file without a section number.
  const std::string job = ReadFile(dir.File("cyan.imf"));  // one file: plate colours in use
  EXPECT_TRUE(HasLine(job, "/KVPlateColour (Cyan) def"));
  EXPECT_TRUE(HasLine(job, "%%BeginResource: PlateColorBar Version 1.0"));
  EXPECT_TRUE(HasLine(job, "%%PlateColor: Cyan"));
}

TEST(ImposeDefaults, ASectionWithoutAColourStopsASeparationJob) {
  TempDir dir;
  CopyFixture(dir, "sep3");
  std::string tpl = ReadFile(dir.File("sep3.imp"));
  // The 15 characters are the space, "Magenta" with its quotes, a space, 75, a space and the
  // backslash. Section 2 keeps only " \", losing its colour and angle.
  tpl.replace(tpl.find(" \"Magenta\" 75 \\"), 15, " \\");
  WriteFile(dir.File("sep3.imp"), tpl);
  const ProgramResult result = Impose(FOLVANE_SHARE, {dir.File("sep3.imp")});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("The following sections - [ 2] - have NO colours allocated"),
            std::string::npos)
      << result.err;
  // The check fails before anything is written, so no job is left behind.
  EXPECT_FALSE(FileExists(dir.File("sep3.imf")));
}

TEST(ImposeDefaults, PlateChoosesTheNthPredefinedPlate) {
  const struct {
    const char* plate;
    const char* width;
    const char* depth;
    const char* grip;
  } cases[] = {
      {"1", "/mediawidth 510.00 mm def", "/mediadepth 400.00 mm def", "/GripX 30 def"},
      {"2", "/mediawidth 745.00 mm def", "/mediadepth 605.00 mm def", "/GripX 40 def"},
      {"3", "/mediawidth 1030.00 mm def", "/mediadepth 790.00 mm def", "/GripX 48 def"},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE labels any failure with the plate number being checked.
    SCOPED_TRACE(c.plate);
    TempDir dir;
    CopyFixture(dir, "leaf");
    const ProgramResult result = Impose(FOLVANE_SHARE, {dir.File("leaf.imp"), "--plate", c.plate});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string job = ReadFile(dir.File("leaf01.imf"));
    EXPECT_TRUE(HasLine(job, c.width));
    EXPECT_TRUE(HasLine(job, c.depth));
    EXPECT_TRUE(HasLine(job, c.grip));
    // The grip edge value is the same for all three predefined plates.
    EXPECT_TRUE(HasLine(job, "/GripE 2 def"));
  }
}

// --- Names PostScript must escape ---------------------------------------------------

TEST(ImposeNames, ParenthesesAndBackslashesAreEscapedAndGhostscriptReadsTheJob) {
  TempDir dir;
  const std::string page = "%!PS-Adobe-3.0\n0.5 setgray 0 0 100 100 rectfill\n";
  WriteFile(dir.File("a)b.eps"), page);
  WriteFile(dir.File("c(d.eps"), page);
  // The Template is made through the "template new" subcommand, so its own name, its page names
  // and its tag all hold parentheses or a backslash.
  const ProgramResult made =
      RunFolvane(FOLVANE_SHARE,
                 {"template", "new", "-o", dir.File("odd (1).imp"), "--layout", "2 up", "--width",
                  "100", "--depth", "60", "--names", "1:a)b.eps,c(d.eps", "--tag", "1:x\\y (z"});
  ASSERT_EQ(made.status, 0) << made.err;
  const ProgramResult result = Impose(FOLVANE_SHARE, {dir.File("odd (1).imp"), "--single"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string job = ReadFile(dir.File("odd (1).imf"));
  // In PostScript strings a lone parenthesis must be escaped, so a)b.eps is written as a\)b.eps.
  EXPECT_TRUE(HasLine(job, "(Ripping file - a\\)b.eps) = flush"));
  EXPECT_TRUE(HasLine(job, "/pagename (c\\(d.eps) def"));
  // The backslash in the tag is doubled and both parentheses of the Template name are escaped. The
  // trailing 1 is the section number.
  EXPECT_TRUE(HasLine(job, "\t([odd \\(1\\).imp x\\\\y \\(z 1]) show"));
  // DSC comments are not PostScript strings, so the title keeps the name unescaped.
  EXPECT_TRUE(HasLine(job, "%%Title: odd (1).imp"));
  // Every byte check above has already run before the test is skipped for lack of Ghostscript.
  if (GhostscriptPath().empty()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  const GhostscriptRun gs = ReadWithGhostscript(dir.File("odd (1).imf"), dir);
  EXPECT_EQ(gs.status, 0) << gs.messages;
  EXPECT_EQ(gs.messages.find("Error"), std::string::npos) << gs.messages;
  // Ghostscript prints the names without escapes, which shows the escaped strings read back as the
  // original file names.
  EXPECT_NE(gs.messages.find("Ripping file - a)b.eps\n"), std::string::npos) << gs.messages;
  EXPECT_NE(gs.messages.find("Ripping file - c(d.eps\n"), std::string::npos) << gs.messages;
  // Both positions of the 2-up layout share one sheet, so Ghostscript shows exactly one page.
  EXPECT_EQ(gs.pages, 1);
}

}  // namespace
}  // namespace folvane
