/*
 * Checks application start-up against a temporary layout. It has a config folder for the recorded
 * install directory, a list of shipped folders searched in order, and a data folder for the
 * per-user copy. LoadApplication copies the shipped files on first start, records the data folder
 * under key InDir of section "6.00", and reads the settings from that copy. Later starts reuse the
 * copy. Other cases cover the fallback to the current directory, a recorded folder without
 * settings and how WriteIniValue edits the store.
 */
#include "core/start_up.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/install_dir.h"
#include "core/settings_file.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class StartUpTest : public ::testing::Test {
 protected:
  // The first shipped entry does not exist, so the search must fall through to the share folder.
  StartUpTest() {
    places_.config_folders = {dir_.File("config")};
    places_.shipped = {dir_.File("nowhere"), FOLVANE_SHARE};
    places_.data_folder = dir_.File("data/folvane");
  }
  TempDir dir_;
  InstallPlaces places_;
  testing::RecordingOperator op_;
};

TEST_F(StartUpTest, TheFirstStartCopiesTheInstallDirectoryAndASecondKeepsTheCopy) {
  JobSettings settings;
  AppValues app;
  std::string status;
  ASSERT_TRUE(LoadApplication(settings, app, places_, op_, status));
  EXPECT_EQ(status, "First start: the install directory was set up in " + places_.data_folder);
  EXPECT_EQ(app.InstallDir, places_.data_folder);
  EXPECT_TRUE(app.InstallDirKnown);
  // Each shipped file, including one in a subfolder, must be copied byte for byte.
  for (const char* file : {"vexo6.ini", "PSinit.ps", "colourbar.eps", "samples/book.imp"}) {
    EXPECT_EQ(ReadFile(places_.data_folder + "/" + file),
              ReadFile(std::string(FOLVANE_SHARE) + "/" + file))
        << file;
  }
  std::string recorded;
  ASSERT_TRUE(ReadIniValue(dir_.File("config/Quaylor/Folvane.conf"), "6.00", "InDir", recorded));
  EXPECT_EQ(recorded, places_.data_folder);
  EXPECT_DOUBLE_EQ(settings.ScreenRuling, 150.0);

  // The user changes the copy; a later start uses it as it is.
  settings.ScreenRuling = 133.0;
  // The copy is rewritten with the changed ruling. The second load must read it and leave it
  // untouched, not copy the shipped file over it.
  ASSERT_TRUE(WriteSettings(SettingsFilePath(app.InstallDir), settings, op_));
  const std::string changed = ReadFile(places_.data_folder + "/vexo6.ini");
  JobSettings again;
  AppValues app2;
  ASSERT_TRUE(LoadApplication(again, app2, places_, op_, status));
  EXPECT_EQ(status, "Install directory: " + places_.data_folder);
  EXPECT_DOUBLE_EQ(again.ScreenRuling, 133.0);
  EXPECT_EQ(ReadFile(places_.data_folder + "/vexo6.ini"), changed);
  EXPECT_TRUE(op_.messages.empty());
}

TEST_F(StartUpTest, FilesAlreadyInTheDataFolderAreKept) {
  std::filesystem::create_directories(places_.data_folder);
  WriteFile(places_.data_folder + "/vexo6.ini", "\"mine.eps\" \"mine.eps\"\r\n");
  AppValues app;
  // An existing settings file in the data folder is kept, while a file the folder lacks is still
  // copied in.
  PrepareInstallDir(app, places_);
  EXPECT_EQ(ReadFile(places_.data_folder + "/vexo6.ini"), "\"mine.eps\" \"mine.eps\"\r\n");
  EXPECT_FALSE(ReadFile(places_.data_folder + "/PSinit.ps").empty());
}

TEST_F(StartUpTest, WithoutAShippedDirectoryTheCurrentDirectoryIsUsed) {
  places_.shipped = {dir_.File("nowhere")};
  JobSettings settings;
  AppValues app;
  std::string status;
  // The result depends on whether the working directory holds a settings file, so it is compared
  // rather than fixed. No data folder may be created.
  EXPECT_EQ(LoadApplication(settings, app, places_, op_, status),
            std::filesystem::exists(std::filesystem::current_path() / "vexo6.ini"));
  EXPECT_EQ(status, "No install directory is recorded: using " +
                        std::filesystem::current_path().string());
  EXPECT_FALSE(app.InstallDirKnown);
  EXPECT_FALSE(std::filesystem::exists(places_.data_folder));
}

TEST_F(StartUpTest, AnUnreadableSettingsFileClearsTheLoadedMark) {
  std::filesystem::create_directories(dir_.File("empty"));
  std::string error;
  // The recorded folder exists but holds no settings file, so loading fails with the standard
  // open-error message.
  ASSERT_TRUE(WriteIniValue(dir_.File("config/Quaylor/Folvane.conf"), "6.00", "InDir",
                            dir_.File("empty"), error));
  JobSettings settings;
  AppValues app;
  std::string status;
  EXPECT_FALSE(LoadApplication(settings, app, places_, op_, status));
  ASSERT_EQ(op_.messages.size(), 1u);
  EXPECT_EQ(op_.messages[0], SettingsOpenError());
  EXPECT_EQ(op_.messages[0].title, "Error Opening INI file");
}

TEST_F(StartUpTest, RecordingInDirKeepsTheRestOfTheStore) {
  const std::string store = dir_.File("Folvane.conf");
  WriteFile(store, "[General]\nlastFolder=/jobs\n\n[6.00]\nInDir=/old\nOther=1\n\n[Window]\nw=3\n");
  std::string error;
  // A value with blanks or quotes is wrapped in quotes, with each inner quote escaped by a
  // backslash. Other keys and sections keep their text and order.
  ASSERT_TRUE(WriteIniValue(store, "6.00", "InDir", "/home/t/my \"jobs\"", error));
  EXPECT_EQ(ReadFile(store),
            "[General]\nlastFolder=/jobs\n\n[6.00]\nInDir=\"/home/t/my \\\"jobs\\\"\"\nOther=1\n\n"
            "[Window]\nw=3\n");
  std::string value;
  ASSERT_TRUE(ReadIniValue(store, "6.00", "InDir", value));
  EXPECT_EQ(value, "/home/t/my \"jobs\"");

  WriteFile(store, "[General]\nx=1\n");
  // A missing section is appended after a blank line, and a plain value stays unquoted.
  ASSERT_TRUE(WriteIniValue(store, "6.00", "InDir", "/new", error));
  EXPECT_EQ(ReadFile(store), "[General]\nx=1\n\n[6.00]\nInDir=/new\n");
}

}  // namespace
}  // namespace folvane
