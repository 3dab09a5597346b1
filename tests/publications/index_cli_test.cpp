// folvane-cli index and bbox: the printed index against the golden files, the box
// line, and the exit statuses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "publications/page_files.h"

namespace folvane {
namespace {

using testing::ReadBytes;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteBytes;

// FOLVANE_FIXTURES is a macro giving the fixtures directory; inputs and golden outputs come from
// its indexer subdirectory.
const std::string kFixtures = std::string(FOLVANE_FIXTURES) + "/indexer/";

struct CliCase {
  const char* name;
  std::vector<std::string> args;  // after folvane-cli
  int exit_status;
  std::string out;  // expected stdout, or the golden file's name after "@"
  std::string err_contains;
};

void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

class IndexCliTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(IndexCliTest, PrintsAndExitsAsDocumented) {
  const CliCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> argv = {FOLVANE_CLI};
  // An argument starting with "@" names a fixture and is replaced by its full path; all other
  // arguments pass unchanged.
  for (const std::string& arg : c.args)
    argv.push_back(arg[0] == '@' ? kFixtures + arg.substr(1) : arg);
  const testing::ProgramRun run = RunProgram(argv, dir);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exit_status, c.exit_status) << run.err;
  // The same "@" rule applies to expected stdout, which is then read from the golden file.
  const std::string expected_out =
      !c.out.empty() && c.out[0] == '@' ? ReadBytes(kFixtures + c.out.substr(1)) : c.out;
  EXPECT_EQ(run.out, expected_out);
  // An empty err_contains is found in any text, so successful cases rely on the empty-stderr check
  // below.
  EXPECT_NE(run.err.find(c.err_contains), std::string::npos) << run.err;
  if (c.exit_status == 0) {
    EXPECT_EQ(run.err, "");
  }
}

// Exit status 1 means a file could not be indexed or has no box, and 2 means the file argument is
// missing; a failed index still prints what it gathered. In IndexAcceptsEps the 24-byte first line
// puts the HiRes comment at 24, and bbox cuts its fractions to 12 20 600 800.
const CliCase kCliCases[] = {
    {"IndexPrintsTheIndex", {"index", "@sections.ps"}, 0, "@sections.index", ""},
    {"IndexWithFlags", {"index", "--whole", "--accept-eps", "@crlf.ps"}, 0, "@crlf.index", ""},
    {"IndexOfVersion2PrintsTwoLinesAndFails",
     {"index", "@version2.ps"},
     1,
     "@version2.index",
     "version2.ps: the file is not a PostScript 3 file"},
    {"IndexRefusesEps", {"index", "@hires.eps"}, 1, "@hires.index", "--accept-eps"},
    {"IndexAcceptsEps",
     {"index", "--accept-eps", "@hires.eps"},
     0,
     "Folvane Indexer V1.0\n0,%!PS-Adobe-3.0 EPSF-3.0\n24,%%HiResBoundingBox: 12.5 20.9 600.1 "
     "800.7\n"
     "66,%%BoundingBox: 12 20 601 801\n95,%%EndComments\n109,%%EOF\n",
     ""},
    {"IndexOfMissingFile", {"index", "/nonexistent/folvane.ps"}, 1, "", "the file does not exist"},
    {"IndexWithoutFile", {"index"}, 2, "", "FILE"},
    {"BboxAtend", {"bbox", "@sections.ps"}, 0, "0 0 595 842\n", ""},
    {"BboxHiRes", {"bbox", "@hires.eps"}, 0, "12 20 600 800\n", ""},
    {"BboxNone", {"bbox", "@crlf.ps"}, 1, "", "the file has no bounding box comment"},
    {"BboxNotScanned", {"bbox", "@version2.ps"}, 1, "", "not a PostScript 3 file"},
};
INSTANTIATE_TEST_SUITE_P(Cases, IndexCliTest, ::testing::ValuesIn(kCliCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Padding puts a newline at 1500000 and the PlateColor comment at 1500001, beyond what the default
// head scan reads; only --whole finds it.
TEST(IndexCliWholeTest, WholeFlagReachesPastTheHead) {
  TempDir dir;
  const std::string path = dir.File("big.ps");
  std::string bytes = "%!PS-Adobe-3.0\n";
  bytes.resize(1500000, ' ');
  bytes += "\n%%PlateColor: Middle\n";
  bytes.resize(3000000, ' ');
  WriteBytes(path, bytes);
  const std::string entry = "1500001,%%PlateColor: Middle\n";
  const testing::ProgramRun head = RunProgram({FOLVANE_CLI, "index", path}, dir);
  EXPECT_EQ(head.exit_status, 0);
  EXPECT_EQ(head.out, "Folvane Indexer V1.0\n0,%!PS-Adobe-3.0\n");
  const testing::ProgramRun whole = RunProgram({FOLVANE_CLI, "index", "--whole", path}, dir);
  EXPECT_EQ(whole.exit_status, 0);
  EXPECT_EQ(whole.out, "Folvane Indexer V1.0\n0,%!PS-Adobe-3.0\n" + entry);
}

}  // namespace
}  // namespace folvane
