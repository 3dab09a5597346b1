/*
 * Runs the folvane-cli program through RunCli and checks its exit status and its standard output
 * and error text. The settings command is run with the shipped install folder, with an empty
 * folder, and with a folder recorded in a config file found through XDG_CONFIG_HOME. A last test
 * covers version output, per-command help and bad arguments.
 */
#include <gtest/gtest.h>

#include "support/run_cli.h"

namespace folvane {
namespace {

using testing::RunCli;
using testing::TempDir;

TEST(CliSettings, PrintsTheShippedSettings) {
  const auto r = RunCli({"--install-dir", FOLVANE_SHARE, "settings"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("ScreenRuling: 150 lpi\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("BlackAngle: 45 degrees\n"), std::string::npos);
  EXPECT_NE(r.out.find("MaxCrop: 3 mm\n"), std::string::npos);
  EXPECT_NE(r.out.find("PlateCount: 3\n"), std::string::npos);
  EXPECT_NE(r.out.find("ColourBarName: \"colourbar.eps\"\n"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST(CliSettings, MissingSettingsFileExitsTwoWithTheMessage) {
  TempDir empty;
  // An empty install folder has no settings file, so the command must fail with status 2 and print
  // nothing on standard output.
  const auto r = RunCli({"--install-dir", empty.path(), "settings"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Error Opening INI file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("This usually means the program has NOT installed correctly - try re-installing"),
            std::string::npos);
  EXPECT_EQ(r.out, "");
}

TEST(CliSettings, DefaultInstallDirIsTheRecordedOne) {
  TempDir config;
  ::mkdir(config.File("Quaylor").c_str(), 0755);
  // The recorded folder is the InDir key in the [6.00] section of Quaylor/Folvane.conf under the
  // config home.
  testing::WriteFile(config.File("Quaylor/Folvane.conf"),
                     std::string("[6.00]\nInDir=") + FOLVANE_SHARE + "\n");
  ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  // No --install-dir is given, so the InstallDir line can only come from the config file; the
  // variable is unset straight after so later tests do not see it.
  const auto r = RunCli({"settings"});
  ::unsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(std::string("InstallDir: ") + FOLVANE_SHARE + "\n"), std::string::npos);
}

TEST(Cli, VersionHelpAndBadArguments) {
  const auto version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind from position 0 can only match at the start, so this checks that the output begins with
  // the program name.
  EXPECT_EQ(version.out.rfind("folvane-cli ", 0), 0u) << version.out;
  for (const char* command : {"settings", "template", "index", "bbox", "colours", "impose", "ppd",
                              "printers", "render", "publication"}) {
    const auto help = RunCli({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_NE(help.out.find("Usage"), std::string::npos) << command;
  }
  EXPECT_EQ(RunCli({"no-such-command"}).status, 2);
  EXPECT_EQ(RunCli({}).status, 2);
}

}  // namespace
}  // namespace folvane
