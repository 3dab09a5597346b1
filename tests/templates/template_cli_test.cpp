// folvane-cli template new and show, run as a program: the files it writes against
// the golden files, show reading back every one of them, and refused options.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "core/settings_file.h"
#include "template_test_support.h"

// Passed to posix_spawn so the program runs with the test's environment.
extern char** environ;

namespace folvane {
namespace {

using testing::Fixture;
using testing::FixturePath;
using testing::TempDir;

// status stays −1 when the spawn fails or the program ends without exiting normally; otherwise it
// holds the exit code.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs folvane-cli with `args`, its output captured in files of `dir`.
CliRun RunCli(const std::vector<std::string>& args, const TempDir& dir) {
  // FOLVANE_CLI names the program's path and becomes argv[0]; posix_spawn uses that path as given,
  // with no PATH search.
  std::vector<std::string> argv_text{FOLVANE_CLI};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The char pointers point into argv_text's strings, so argv_text must not change before the
  // spawn; the list ends with the null pointer the exec family requires.
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Output goes to files, so a large output cannot fill a pipe and stall the child while the test
  // waits for it.
  const std::string out_path = dir.File(".stdout");
  const std::string err_path = dir.File(".stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is /dev/null so a read by the program gets end of file; O_TRUNC makes each run
  // in the same folder see only its own output.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  CliRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The wait above ends before the output files are read, so they hold everything the program
    // wrote.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = testing::ReadBytes(out_path);
  run.err = testing::ReadBytes(err_path);
  return run;
}

struct NewCase {
  const char* fixture;
  std::vector<std::string> args;
};

// gtest prints a parameter through PrintTo, so a failing case is named by its golden file.
void PrintTo(const NewCase& c, std::ostream* os) { *os << c.fixture; }

// Each case's args follow the common -o and --bar-name colorbar.eps options, so every golden file
// carries that bar name.
const NewCase kNewCases[] = {
    {"new_default.imp", {}},
    {"bars_landscape.imp", {"--layout", "2 up", "--colour-bars", "top,left,right"}},
    {"bars_portrait.imp", {"--colour-bars", "top,left,right"}},
    {"gutter_bar_vertical.imp",
     {"--layout", "3 up", "--col-gutter", "1=5", "--col-gutter", "2=6", "--gutter-bar", "col:1"}},
    {"gutter_bar_horizontal.imp",
     {"--layout", "6 up", "--width", "200", "--depth", "140", "--gutter-bar", "row:1"}},
    {"gutter_bar_portrait_column.imp", {"--gutter-bar", "col:1"}},
    {"gutter_bar_portrait_row.imp", {"--gutter-bar", "row:1"}},
    {"gutter_bar_three_rows.imp",
     {"--rows", "3", "--cols", "2", "--width", "100", "--depth", "40", "--col-gutter", "1=6",
      "--row-gutter", "2=30", "--gutter-bar", "row:1"}},
    {"gutter_bar_three_columns_portrait.imp",
     {"--rows", "2", "--cols", "3", "--width", "40", "--depth", "100", "--col-gutter", "1=30",
      "--row-gutter", "1=6", "--gutter-bar", "col:2"}},
    {"bars_turned_portrait.imp", {"--colour-bars", "left,right", "--turn-row", "2"}},
    {"turned_row_landscape.imp", {"--width", "200", "--depth", "140", "--turn-row", "1"}},
    {"turned_row_portrait.imp", {"--turn-row", "2"}},
    {"unequal_gutters_portrait.imp",
     {"--rows", "2", "--cols", "3", "--width", "100", "--depth", "200", "--margins", "11,12,13,14",
      "--col-gutter", "1=4", "2=8"}},
    {"five_custom.imp", {"--layout", "8 up", "--names", "1:#1,#2,#3,mt,#5,mt,#7"}},
    {"eleven_names.imp",
     {"--rows", "1", "--cols", "11", "--width", "20", "--depth", "30", "--margin", "5",
      "--sections", "2", "--tag", "2:Back"}},
};

class TemplateNew : public ::testing::TestWithParam<NewCase> {};

TEST_P(TemplateNew, WritesTheGoldenFileAndShowReadsItBack) {
  TempDir dir;
  const std::string path = dir.File("out.imp");
  std::vector<std::string> args{"template", "new", "-o", path, "--bar-name", "colorbar.eps"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const CliRun made = RunCli(args, dir);
  ASSERT_EQ(made.status, 0) << made.err;
  // On success the program prints the written path and a newline to standard output.
  EXPECT_EQ(made.out, path + "\n");
  const std::string written = testing::ReadBytes(path);
  // The written file must equal the golden file byte for byte, line ends included.
  EXPECT_EQ(written, Fixture(GetParam().fixture));

  const CliRun shown = RunCli({"template", "show", path}, dir);
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.err, "");
  // One table row per item line of the body.
  std::size_t items = 0;
  std::istringstream lines(written);
  bool body = false;
  for (std::string line; std::getline(lines, line);) {
    // The body begins at the first line starting with "%"; from there on, lines starting "0 ", "1
    // " or "3 " count as items.
    if (line.rfind("%", 0) == 0) body = true;
    if (body &&
        (line.rfind("0 ", 0) == 0 || line.rfind("1 ", 0) == 0 || line.rfind("3 ", 0) == 0)) {
      ++items;
    }
  }
  // A table row of show is a newline, an indent, a number, the item kind 0, 1 or 3, then a number
  // with two decimals; the number of matches must equal the number of items.
  const std::regex row(R"(\n +\d+ +[013] +\d+\.\d\d )");
  const auto rows = std::distance(std::sregex_iterator(shown.out.begin(), shown.out.end(), row),
                                  std::sregex_iterator());
  EXPECT_EQ(static_cast<std::size_t>(rows), items) << shown.out;
}

INSTANTIATE_TEST_SUITE_P(Goldens, TemplateNew, ::testing::ValuesIn(kNewCases));

TEST(TemplateNew, AddsTheExtensionAndTakesTheBarNameFromTheSettings) {
  TempDir dir;
  JobSettings settings;
  settings.ColourBarName = "colorbar.eps";
  testing::WriteBytes(dir.File("vexo6.ini"), FormatSettings(settings));
  // --install-dir points at the folder holding vexo6.ini; with no --bar-name the bar name comes
  // from those settings, and the output name "bars" gains the .imp extension.
  const CliRun run = RunCli({"--install-dir", dir.path(), "template", "new", "-o", dir.File("bars"),
                             "--layout", "2 up", "--colour-bars", "top,left,right"},
                            dir);
  ASSERT_EQ(run.status, 0) << run.err;
  // The golden file was written with --bar-name colorbar.eps and the same layout options, so
  // equality shows the settings gave the same name.
  EXPECT_EQ(testing::ReadBytes(dir.File("bars.imp")), Fixture("bars_landscape.imp"));
}

TEST(TemplateShow, PrintsHeaderSheetSizeAndBody) {
  TempDir dir;
  const CliRun run = RunCli({"template", "show", FixturePath("sections.imp")}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string expected = Fixture("sections.show.txt");
  // The first line names the file, which lives wherever the sources are.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
            "File: " + FixturePath("sections.imp") + "\n");
  EXPECT_EQ(run.out.substr(run.out.find('\n') + 1), expected);
}

TEST(TemplateShow, ShowsTheEditorsSheetSize) {
  TempDir dir;
  const CliRun run = RunCli({"template", "show", FixturePath("new_default.imp")}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  // The sheet size shows with one decimal, as the editor's grid shows it, and the imposition depth
  // with two.
  EXPECT_NE(run.out.find("\nSheetWidth:  440.0 mm\nSheetDepth:  614.0 mm\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Imposition depth: 614.00 mm"), std::string::npos) << run.out;
}

TEST(TemplateShow, RefusedAndMissingFilesFail) {
  TempDir dir;
  const std::string big = dir.File("big.imp");
  // A header claiming 20 rows, more than the 12 a Template may have.
  testing::WriteBytes(big, "VexoV6.0\r\n/ \"Big\" \"mt\" 0 0 0 0 0 0 4 1 5 4 20 2 2 2 297 210\r\n");
  const CliRun refused = RunCli({"template", "show", big}, dir);
  // A refused or unreadable file exits with 1, while the usage errors below exit with 2.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("20 rows; a Template has at most 12"), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find(big), std::string::npos);

  const CliRun missing = RunCli({"template", "show", dir.File("missing.imp")}, dir);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("ERROR - Opening File - " + dir.File("missing.imp")),
            std::string::npos)
      << missing.err;
}

TEST(TemplateShow, ReadsAFileOfRandomBytes) {
  TempDir dir;
  const std::string noise = dir.File("noise.imp");
  // 20000 random bytes: show does not refuse them, exits with 0 and still prints "Version: 4".
  testing::WriteBytes(noise, testing::RandomBytes(3, 20000));
  const CliRun run = RunCli({"template", "show", noise}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Version: 4\n"), std::string::npos);
}

struct UsageCase {
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.message; }

class TemplateNewUsage : public ::testing::TestWithParam<UsageCase> {};

// Each case adds its options to valid common options; the program must exit with 2, name the
// problem on standard error and create no file.
TEST_P(TemplateNewUsage, IsRefusedAndWritesNothing) {
  TempDir dir;
  std::vector<std::string> args{"template", "new", "-o", dir.File("out.imp"), "--bar-name", "b"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const CliRun run = RunCli(args, dir);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.imp")));
}

// Messages are matched as substrings; the cases cover counts out of range, options given together
// that exclude each other, malformed values, gutters, sections and rows that do not exist, and
// names the file cannot carry or that are too long.
INSTANTIATE_TEST_SUITE_P(
    Options, TemplateNewUsage,
    ::testing::Values(
        UsageCase{{"--rows", "13"}, "--rows: 13 is outside 1 to 12"},
        UsageCase{{"--cols", "17"}, "--cols: 17 is outside 1 to 16"},
        UsageCase{{"--layout", "5 up"}, "--layout: \"5 up\" is none of"},
        UsageCase{{"--layout", "2 up", "--rows", "2"}, "give one"},
        UsageCase{{"--margin", "5", "--margins", "1,2,3,4"}, "give one"},
        UsageCase{{"--margins", "1,2,3"}, "--margins: give four numbers"},
        UsageCase{{"--col-gutter", "2=5"}, "--col-gutter: gutter 2 does not exist"},
        UsageCase{{"--row-gutter", "1=wide"}, "is no number"},
        UsageCase{{"--gutter-bar", "col:0"}, "--gutter-bar: the grid has column gutters 1 to 1"},
        UsageCase{{"--gutter-bar", "diagonal:1"}, "give col:I or row:I"},
        UsageCase{{"--sections", "25"}, "--sections: 25 is outside 1 to 24"},
        UsageCase{{"--colour-bars", "top,bottom"}, "\"bottom\" is none of"},
        UsageCase{{"--grip", "middle"}, "--grip: \"middle\" is none of"},
        UsageCase{{"--turn-row", "3"}, "--turn-row: row 3 does not exist"},
        UsageCase{{"--names", "1:a,b,c,d,e"}, "5 names for section 1"},
        UsageCase{{"--names", "2:a"}, "section 2 does not exist"},
        UsageCase{{"--names", "1:say \"hi\""}, "holds a character the file cannot carry"},
        UsageCase{{"--names", "1:/etc"}, "may not begin with \"/\""},
        UsageCase{{"--page-name", std::string(100, 'p')}, "is longer than 99 characters"},
        UsageCase{{"--tag", "1:" + std::string(128, 't')}, "is longer than 127 characters"},
        UsageCase{{"--scale", "90"}, "--scale: give two numbers"}));

}  // namespace
}  // namespace folvane
