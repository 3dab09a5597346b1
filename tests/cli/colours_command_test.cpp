/*
 * Runs the colours command of the command-line program against a two-section Template made afresh
 * for each test in a temporary folder. It checks the listing of sections with their colours and
 * angles, that assign and remove rewrite the file, that each bad assignment exits with status 2
 * and leaves the file byte for byte as it was, and how a missing Template and a version 5 Template
 * are handled.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_cli.h"

namespace folvane {
namespace {

using testing::ReadFile;
using testing::RunCli;
using testing::TempDir;

class CliColours : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both named sample pages are copied into the temporary folder before the Template that names
    // them is made.
    for (const char* page : {"page01.eps", "page-cyan.ps"})
      std::filesystem::copy_file(std::string(FOLVANE_SHARE) + "/samples/" + page, dir.File(page));
    const auto made = RunCli({"--install-dir", FOLVANE_SHARE, "template", "new", "-o", path,
                              "--layout", "2 up", "--sections", "2", "--names",
                              "1:page-cyan.ps,page01.eps", "--names", "2:page01.eps,page01.eps"});
    // A failed ASSERT in SetUp stops the test before its body runs.
    ASSERT_EQ(made.status, 0) << made.err;
  }
  testing::RunResult Colours(std::vector<std::string> args) {
    // Each call puts the install folder, the command and the Template before the test's own
    // arguments.
    args.insert(args.begin(), {"--install-dir", FOLVANE_SHARE, "colours", path});
    return RunCli(args);
  }
  TempDir dir;
  // Declared after dir, so dir is built first and File can name a path inside it.
  std::string path = dir.File("t.imp");
};

TEST_F(CliColours, ListsSectionsAndTheColourList) {
  const auto r = Colours({});
  ASSERT_EQ(r.status, 0) << r.err;
  // Section 1 has Cyan at angle 15; section 2 has no colour, shown as "-" and -1.
  EXPECT_EQ(r.out,
            "Total Sections: = 2\n1\tCyan\t15\n2\t-\t-1\nSeparation Colours:\n15   Cyan\n");
}

TEST_F(CliColours, AssignAndRemoveWriteTheTemplate) {
  // ANGLE:COLOUR:SECTIONS: angle 75, colour Spot Red, section 2.
  auto r = Colours({"--assign", "75:Spot Red:2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Total Sections: = 2\n1\tCyan\t15\n2\tSpot Red\t75\nSeparation Colours:\n"
                   "15   Cyan\n75   Spot Red\n");
  // The file keeps the new colour as its quoted name, the angle, a backslash and CRLF.
  EXPECT_NE(ReadFile(path).find("\"Spot Red\" 75 \\\r\n"), std::string::npos);

  r = Colours({"--remove", "Spot Red"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Removing the colour by name brings the listing back to what it was at the start.
  EXPECT_EQ(r.out, "Total Sections: = 2\n1\tCyan\t15\n2\t-\t-1\nSeparation Colours:\n15   Cyan\n");
}

TEST_F(CliColours, BadAssignmentsAreRefusedAndNothingIsWritten) {
  const std::string before = ReadFile(path);
  // Each bad assignment is paired with part of the message it must give.
  const struct {
    const char* assign;
    const char* says;
  } cases[] = {
      {"15:Cyan:3 - 5", "the sections \"3 - 5\" are not numbers and ranges of 1 to 2"},
      {"15:Cyan:3", "the sections \"3\""},
      {"x:Cyan:1", "the angle \"x\" is not a whole number"},
      {":Cyan:1", "Angle needs to be set. "},
      {"15::1", "Enter a colour name. "},
      {"15:Cyan:", "No sections entered."},
      {"15-Cyan", "give ANGLE:COLOUR:SECTIONS"},
  };
  for (const auto& c : cases) {
    const auto r = Colours({"--assign", c.assign});
    EXPECT_EQ(r.status, 2) << c.assign;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.assign << ": " << r.err;
    // The Template's bytes must not change after any refused assignment.
    EXPECT_EQ(ReadFile(path), before) << c.assign;
  }
}

TEST_F(CliColours, MissingTemplateAndVersionFive) {
  auto r = RunCli({"--install-dir", FOLVANE_SHARE, "colours", dir.File("none.imp")});
  // A missing Template exits with status 1, not the usage status 2.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Filename NOT FOUND: ABORTING"), std::string::npos) << r.err;

  testing::WriteFile(dir.File("old.imp"),
                     "VexoV5.0\r\n% Default 1\r\n 1250 420.00\r\n3 100.00 100.00 210.00 297.00  "
                     "0.00  0.00 000 000.00 10.00 10.00 10.00 10.00 \"page-cyan.ps\"\r\n");
  r = RunCli({"--install-dir", FOLVANE_SHARE, "colours", dir.File("old.imp")});
  ASSERT_EQ(r.status, 0) << r.err;
  // A version 5 Template can be listed, but assigning a colour to it exits with status 1.
  EXPECT_EQ(r.out, "Total Sections: = 1\n1\tCyan\t15\nSeparation Colours:\n15   Cyan\n");
  r = RunCli({"--install-dir", FOLVANE_SHARE, "colours", dir.File("old.imp"), "--assign",
              "45:Black:1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("only a version 6 Template keeps plate colours"), std::string::npos);
}

}  // namespace
}  // namespace folvane
