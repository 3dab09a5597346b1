/*
 * Tests how the install folder is found: ReadInstallDir looks through a list of config folders for
 * InDir in the [6.00] section of Quaylor/Folvane.conf, and ConfigFolders builds that list from the
 * XDG variables.
 */
#include "core/install_dir.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(InstallDir, FirstStoreWithTheValueWins) {
  TempDir user;
  TempDir system;
  std::filesystem::create_directories(user.File("Quaylor"));
  std::filesystem::create_directories(system.File("Quaylor"));
  // The user file has InDir only under [General], so the search goes on to the system file, whose
  // value loses the spaces around =, the quotes and the final slash.
  WriteFile(user.File("Quaylor/Folvane.conf"), "[General]\nInDir=/wrong\n[6.00]\nOther=1\n");
  WriteFile(system.File("Quaylor/Folvane.conf"), "[6.00]\nInDir = \"/opt/folvane/\"\n");
  AppValues app;
  ReadInstallDir(app, {user.path(), system.path()});
  EXPECT_TRUE(app.InstallDirKnown);
  EXPECT_EQ(app.InstallDir, "/opt/folvane");

  WriteFile(user.File("Quaylor/Folvane.conf"), "[6.00]\nInDir=/home/t/.local/share/folvane\n");
  ReadInstallDir(app, {user.path(), system.path()});
  EXPECT_EQ(app.InstallDir, "/home/t/.local/share/folvane");
}

TEST(InstallDir, WithoutAValueItIsTheCurrentDirectory) {
  TempDir empty;
  AppValues app;
  // Set beforehand so the test shows that the call clears it.
  app.InstallDirKnown = true;
  ReadInstallDir(app, {empty.path(), "/nonexistent"});
  EXPECT_FALSE(app.InstallDirKnown);
  EXPECT_EQ(app.InstallDir, std::filesystem::current_path().string());
}

TEST(InstallDir, ConfigFoldersFollowTheEnvironment) {
  ::setenv("XDG_CONFIG_HOME", "/cfg/home", 1);
  ::setenv("XDG_CONFIG_DIRS", "/a:/b", 1);
  EXPECT_EQ(ConfigFolders(), (std::vector<std::string>{"/cfg/home", "/a", "/b"}));
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_CONFIG_DIRS");
  ::setenv("HOME", "/home/t", 1);
  // With both XDG variables unset, the list falls back to .config under HOME and then /etc/xdg.
  EXPECT_EQ(ConfigFolders(), (std::vector<std::string>{"/home/t/.config", "/etc/xdg"}));
}

}  // namespace
}  // namespace folvane
