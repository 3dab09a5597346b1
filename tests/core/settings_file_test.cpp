/*
 * Checks the settings reader and writer as a pair. FormatSettings builds the exact CRLF text,
 * WriteSettings puts it over an existing file, and ReadSettings parses it back into a JobSettings
 * that already holds the start-up values. Texts cut at chosen lines show which fields keep their
 * start-up values and which read empty tokens. Oversized or random input shows that reading always
 * ends within the token and plate limits. Other cases check the operator messages when a file
 * cannot be read or written.
 */
#include "core/settings_file.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/token_reader.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::ReadFile;
using testing::RecordingOperator;
using testing::TempDir;
using testing::WriteFile;

// Gives every field a value other than its default, so a round trip exposes any lost field. Odd
// presets are printers, only the first 12 get a description and target, and preset 3 alone has PPD
// data. The fractional ruling and angle show the truncation on reading.
JobSettings Populated() {
  JobSettings s;
  s.ColourBarPath = "/opt/bars/my bar.eps";
  s.ColourBarName = "my bar.eps";
  for (int i = 0; i < JobSettings::kPresetCount; ++i) {
    DestinationPreset& p = s.DestinationPresets[static_cast<std::size_t>(i)];
    p.IsPrinter = i % 2 == 1;
    if (i < 12) {
      p.Description = "Button " + std::to_string(i + 1);
      p.Target = p.IsPrinter ? "queue" + std::to_string(i) : "/srv/film/" + std::to_string(i);
    }
    p.PpdNickName = i == 3 ? "Film Setter 3000" : "";
    p.PpdFileName = i == 3 ? "/usr/share/ppd/setter.ppd" : "";
    p.PpdSelections = i == 3 ? "*Resolution 2400dpi" : "";
  }
  s.PsVersion = 2;
  s.AutoRotate = true;
  s.LptPort = 3;
  s.DirectToLpt = true;
  s.BlockMode = false;
  s.MirrorPrint = true;
  s.NegativePrint = true;
  s.OpiCheck = true;
  s.CompCheck = false;
  s.SeparateFiles = false;
  s.TestTemplate = true;
  s.AllProcess = false;
  s.ProofMode = true;
  s.HoldPreview = true;
  s.ShowDistiller = true;
  s.ShowAcro = true;
  s.ScreenRuling = 133.7;
  s.BlackAngle = 7.5;
  s.MaxCrop = 5.0;
  s.TemplateFolder = "/home/t/templates/*.imp";
  s.GhostScriptFolder = "/usr/bin/gv";
  s.GhostScriptParams = "--scale=2";
  s.Plates = {{"B2 plate", 745, 605, 40, 2}, {"Small", 510, 400, 30, 1}};
  s.PlateSelection = 3;
  s.FilmBorder = 10;
  s.FilmSetterW = 1296;
  s.FilmSetterD = 1728;
  s.PlateGrip = 42;
  s.PlateSetterW = 2112;
  s.PlateSetterD = 1715;
  s.PlateGripEdge = 1;
  return s;
}

/// Writes the text as vexo6.ini and reads it into start-up settings.
JobSettings ReadText(const std::string& text) {
  // Each call gets its own temp folder. A successful read with no operator message is required of
  // every text passed in.
  TempDir dir;
  const std::string path = SettingsFilePath(dir.path());
  WriteFile(path, text);
  JobSettings s;
  RecordingOperator op;
  EXPECT_TRUE(ReadSettings(path, s, op));
  EXPECT_TRUE(op.messages.empty());
  return s;
}

TEST(SettingsFile, WriteThenReadGivesTheSameSettings) {
  TempDir dir;
  const std::string path = SettingsFilePath(dir.path());
  // The file must exist beforehand because WriteSettings does not create one.
  WriteFile(path, "old");
  const JobSettings written = Populated();
  RecordingOperator op;
  ASSERT_TRUE(WriteSettings(path, written, op));
  EXPECT_EQ(ReadFile(path), FormatSettings(written));

  JobSettings read;
  ASSERT_TRUE(ReadSettings(path, read, op));
  JobSettings expected = written;
  expected.ScreenRuling = 133;  // fractions are dropped
  expected.BlackAngle = 7;
  expected.AllProcess = true;  // always true after reading
  // Comparing formatted text checks every written field at once.
  EXPECT_EQ(FormatSettings(read), FormatSettings(expected));
  EXPECT_EQ(read.ScreenRuling, 133.0);
  EXPECT_TRUE(read.AllProcess);
  EXPECT_TRUE(op.messages.empty());
}

TEST(SettingsFile, FormatsEachLineAsStored) {
  JobSettings s;
  const std::string text = FormatSettings(s);
  // Spacing inside a line is fixed: two blanks after blackangle and three after maxcrop, so
  // byte-for-byte comparisons with stored files hold.
  EXPECT_NE(text.find("\r\nPSversion 1\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\ncurrentscreen 150.0\r\nblackangle  45.0\r\nmaxcrop   3.0\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("GhostScriptPARAS \"\"\r\n0\r\n0\r\nFilmBorder 0\r\n"), std::string::npos);
  // A default text starts with two empty quoted strings for the colour bar path and name, then the
  // first preset line with its "FALSE" printer flag.
  EXPECT_TRUE(text.starts_with("\"\" \"\"\r\n\"FALSE\" \"\" \"\" \"\" \"\" \"\"\r\n"));
  EXPECT_TRUE(text.ends_with("PlateGripEdge 0\r\n"));
}

TEST(SettingsFile, ShippedFileIsInTheWritersFormat) {
  // Formatting the shipped file after reading it must give the same bytes, so that file stays in
  // the writer's own layout.
  const std::string path = SettingsFilePath(FOLVANE_SHARE);
  JobSettings s;
  RecordingOperator op;
  ASSERT_TRUE(ReadSettings(path, s, op));
  EXPECT_EQ(FormatSettings(s), ReadFile(path));
  EXPECT_EQ(s.ScreenRuling, 150.0);
  EXPECT_EQ(s.BlackAngle, 45.0);
  EXPECT_EQ(s.MaxCrop, 3.0);
  EXPECT_EQ(s.GhostScriptFolder, "");
  EXPECT_GE(s.Plates.size(), 2u);
}

TEST(SettingsFile, PsVersionIsStoredPlusOne) {
  JobSettings s;
  s.PsVersion = 0;
  const std::string text = FormatSettings(s);
  // Worked: PsVersion 0 is stored as "PSversion 1", and reading takes the one off again.
  EXPECT_NE(text.find("PSversion 1\r\n"), std::string::npos);
  EXPECT_EQ(ReadText(text).PsVersion, 0);
}

TEST(SettingsFile, FlagCaseRules) {
  std::string text = FormatSettings(JobSettings{});
  // Preset flags compare case-sensitively with FALSE; the others ignore case.
  text.replace(text.find("\"FALSE\""), 7, "\"false\"");
  // 16 and 17 are the lengths of "AutoRotate FALSE" and "mirrorprint FALSE", so each whole pair is
  // swapped.
  text.replace(text.find("AutoRotate FALSE"), 16, "AutoRotate true");
  text.replace(text.find("mirrorprint FALSE"), 17, "mirrorprint tRuE");
  const JobSettings s = ReadText(text);
  // Preset 0 reads true because "false" is not "FALSE" byte for byte. Preset 1 keeps its untouched
  // "FALSE".
  EXPECT_TRUE(s.DestinationPresets[0].IsPrinter);
  EXPECT_FALSE(s.DestinationPresets[1].IsPrinter);
  EXPECT_TRUE(s.AutoRotate);
  EXPECT_TRUE(s.MirrorPrint);
}

/// The text of Populated() cut just after the line that starts with `marker`.
std::string CutAfterLine(const std::string& marker, bool keep_line_end) {
  // With keep_line_end the cut keeps the CRLF (end + 2); otherwise the text stops right after the
  // line's last character. The marker must occur in the text.
  const std::string text = FormatSettings(Populated());
  const auto start = text.find(marker);
  const auto end = text.find("\r\n", start);
  return text.substr(0, keep_line_end ? end + 2 : end);
}

TEST(SettingsFile, FileEndingAfterTheFirstLineKeepsStartUpValues) {
  for (bool line_end : {true, false}) {
    const JobSettings s = ReadText(CutAfterLine("\"/opt/bars", line_end));
    EXPECT_EQ(s.ColourBarPath, "/opt/bars/my bar.eps");
    EXPECT_EQ(s.ColourBarName, "my bar.eps");
    // Only the colour bar line is present, so the presets and everything after them keep the
    // JobSettings defaults, such as PsVersion 0 and BlockMode true, not the Populated values.
    EXPECT_FALSE(s.DestinationPresets[0].IsPrinter) << "presets were not read";
    EXPECT_EQ(s.DestinationPresets[1].Description, "");
    EXPECT_EQ(s.PsVersion, 0);
    EXPECT_TRUE(s.BlockMode);
  }
}

TEST(SettingsFile, FileEndingAfterTheLptLineKeepsStartUpValues) {
  for (bool line_end : {true, false}) {
    const JobSettings s = ReadText(CutAfterLine("LPTx", line_end));
    // Fields up to the LPT port line come from Populated (port 3, AutoRotate, PsVersion 2).
    // DirectToLpt, BlockMode and the fields after them keep their defaults whether or not the line
    // end is kept.
    EXPECT_EQ(s.LptPort, 3);
    EXPECT_TRUE(s.AutoRotate);
    EXPECT_EQ(s.PsVersion, 2);
    EXPECT_TRUE(s.BlockMode) << "line end kept: " << line_end;
    EXPECT_TRUE(s.SeparateFiles);
    EXPECT_TRUE(s.CompCheck);
    EXPECT_FALSE(s.DirectToLpt);
    EXPECT_EQ(s.ScreenRuling, 150.0);
    EXPECT_EQ(s.MaxCrop, 3.0);
    EXPECT_EQ(s.PlateGripEdge, 0);
  }
}

TEST(SettingsFile, FileEndingAfterGhostScriptParamsHasNoPlates) {
  for (bool line_end : {true, false}) {
    // The start values differ from the no-plate results. So a file that ends before the plate
    // count must clear the plate table and reset the border rather than leave them.
    JobSettings start;
    start.Plates = {{"stale", 1, 2, 3, 0}};
    start.FilmBorder = 9;
    TempDir dir;
    const std::string path = SettingsFilePath(dir.path());
    WriteFile(path, CutAfterLine("GhostScriptPARAS", line_end));
    RecordingOperator op;
    ASSERT_TRUE(ReadSettings(path, start, op));
    EXPECT_TRUE(start.Plates.empty());
    EXPECT_EQ(start.FilmBorder, 0);
    EXPECT_EQ(start.PlateSelection, 0);
    // PlateGripEdge 2 differs from both its default 0 and Populated's 1, so the reader itself sets
    // it.
    EXPECT_EQ(start.PlateGripEdge, 2);
    EXPECT_EQ(start.GhostScriptParams, "--scale=2");
    EXPECT_TRUE(start.AllProcess);
  }
}

TEST(SettingsFile, FileEndingInsideABlockReadsEmptyValues) {
  // Cut after the dev300 line: the rest of that block reads empty tokens.
  const JobSettings s = ReadText(CutAfterLine("dev300", true));
  // DirectToLpt keeps Populated's true, but BlockMode and CompCheck read false and ScreenRuling 0,
  // where the defaults would be true, true and 150. So the empty tokens were parsed, not skipped.
  EXPECT_TRUE(s.DirectToLpt);
  EXPECT_FALSE(s.BlockMode);
  EXPECT_FALSE(s.CompCheck);
  EXPECT_EQ(s.ScreenRuling, 0.0);
  EXPECT_EQ(s.TemplateFolder, "");
  EXPECT_TRUE(s.AllProcess);
  // The plate count read nothing, so the plate fields take their no-plate values.
  EXPECT_EQ(s.PlateGripEdge, 2);

  // Cut inside the presets: missing flags are not "FALSE", so they read true.
  const JobSettings p = ReadText(CutAfterLine("\"TRUE\" \"Button 2\"", true));
  // "Button 2" is preset 1, a printer line led by "TRUE". Preset 2 finds no text, so its flag
  // reads true and its description empty.
  EXPECT_EQ(p.DestinationPresets[1].Description, "Button 2");
  EXPECT_TRUE(p.DestinationPresets[2].IsPrinter);
  EXPECT_EQ(p.DestinationPresets[2].Description, "");
  // -1 is what the stored-plus-one rule gives when the version token is empty.
  EXPECT_EQ(p.PsVersion, -1);
}

TEST(SettingsFile, PlateCountAboveTheTableIsConsumed) {
  JobSettings s = Populated();
  s.Plates.clear();
  // The table holds 100 plates, so of the 105 written, entry 99 must be P99 with width 100 + 99 =
  // 199. The five extra entries must still be read past, so that PlateSelection 3, FilmBorder 10
  // and PlateGripEdge 1 land on their own lines.
  for (int i = 0; i < 105; ++i) s.Plates.push_back({"P" + std::to_string(i), 100 + i, 200, 10, i % 4});
  const JobSettings read = ReadText(FormatSettings(s));
  ASSERT_EQ(read.Plates.size(), 100u);
  EXPECT_EQ(read.Plates[99].Description, "P99");
  EXPECT_EQ(read.Plates[99].Width, 199);
  EXPECT_EQ(read.PlateSelection, 3);
  EXPECT_EQ(read.FilmBorder, 10);
  EXPECT_EQ(read.PlateGripEdge, 1);
}

TEST(SettingsFile, LongPresetLineIsWrittenWhole) {
  JobSettings s;
  // A 259-character target, a 200-character nickname and 300-character selections make the first
  // preset line longer than 760 bytes. The default ruling read later shows that the following
  // lines stayed aligned.
  s.DestinationPresets[0].Target = "/" + std::string(258, 't');
  s.DestinationPresets[0].PpdNickName = std::string(200, 'n');
  s.DestinationPresets[0].PpdSelections = std::string(300, 's');
  const std::string text = FormatSettings(s);
  const std::string line = text.substr(text.find("\r\n") + 2);
  EXPECT_GT(line.find("\r\n"), 760u);
  const JobSettings read = ReadText(text);
  EXPECT_EQ(read.DestinationPresets[0].Target, s.DestinationPresets[0].Target);
  EXPECT_EQ(read.DestinationPresets[0].PpdSelections, s.DestinationPresets[0].PpdSelections);
  EXPECT_EQ(read.ScreenRuling, 150.0);
}

TEST(SettingsFile, MissingFileIsReportedAndKeepsStartUpValues) {
  TempDir dir;
  JobSettings s;
  RecordingOperator op;
  EXPECT_FALSE(ReadSettings(SettingsFilePath(dir.path()), s, op));
  ASSERT_EQ(op.messages.size(), 1u);
  EXPECT_EQ(op.messages[0].title, "Error Opening INI file");
  EXPECT_EQ(op.messages[0].text,
            "This usually means the program has NOT installed correctly - try re-installing");
  EXPECT_EQ(op.messages[0].buttons, Buttons::OkCancel);
  EXPECT_EQ(op.messages[0].icon, Icon::None);
  // A failed read leaves the start-up settings as they were, here the default ruling 150.
  EXPECT_EQ(s.ScreenRuling, 150.0);
  // A folder of that name cannot be read either.
  std::filesystem::create_directory(SettingsFilePath(dir.path()));
  EXPECT_FALSE(ReadSettings(SettingsFilePath(dir.path()), s, op));
}

TEST(SettingsFile, WriterDoesNotCreateAMissingFile) {
  TempDir dir;
  const std::string path = SettingsFilePath(dir.path());
  RecordingOperator op;
  EXPECT_FALSE(WriteSettings(path, JobSettings{}, op));
  ASSERT_EQ(op.messages.size(), 1u);
  // The message text is the settings path itself, and the title names the failed save.
  EXPECT_EQ(op.messages[0], (Message{path, "Error saving INI File", Icon::None, Buttons::OkCancel}));
  EXPECT_FALSE(FileExists(path));
}

TEST(SettingsFile, HeldFileIsNotOverwritten) {
  TempDir dir;
  const std::string path = SettingsFilePath(dir.path());
  WriteFile(path, "keep me");
  // Held means read-only mode bits, so the write is refused with one message and the old bytes
  // stay.
  ASSERT_TRUE(SetHeld(path, true));
  RecordingOperator op;
  EXPECT_FALSE(WriteSettings(path, JobSettings{}, op));
  EXPECT_EQ(ReadFile(path), "keep me");
  EXPECT_EQ(op.messages.size(), 1u);
}

TEST(SettingsFile, WriteReplacesTheFileWholeAndKeepsItsMode) {
  TempDir dir;
  const std::string path = SettingsFilePath(dir.path());
  WriteFile(path, std::string(100000, 'x'));  // longer than the new text
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  RecordingOperator op;
  // A successful write must cut the file down to the new text, keep the 0640 bits and leave no
  // other entry in the folder.
  ASSERT_TRUE(WriteSettings(path, JobSettings{}, op));
  EXPECT_EQ(ReadFile(path), FormatSettings(JobSettings{}));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST(SettingsFile, HostileFilesEndTheReading) {
  std::string garbage;
  std::uint32_t seed = 99;
  for (int i = 0; i < 300000; ++i) {
    // A linear congruential step makes the garbage repeatable. The top byte of each state is used
    // because the low bits of such a generator repeat in short cycles.
    seed = seed * 1664525 + 1013904223;
    garbage.push_back(static_cast<char>(seed >> 24));
  }
  // Each case goes through ReadText, so reading must still succeed with no message. In the last
  // case, "GhostScriptPARAS" (16 characters), a blank, two quotes and the CRLF make 21 characters.
  // That puts the index on the plate count "0", which becomes 2000000000.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"binary garbage", garbage},
      {"one token of 10 MB", std::string(10 * 1024 * 1024, 'A')},
      {"only quotes", std::string(200000, '"')},
      {"CR without LF", std::string(200000, '\r') + "x\r3\r"},
      {"huge plate count", FormatSettings(JobSettings{}).replace(
                               FormatSettings(JobSettings{}).find("GhostScriptPARAS \"\"\r\n0") + 21, 1,
                               "2000000000")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const JobSettings s = ReadText(c.text);
    // The colour bar path is the first token read, so it shows the token length cap, and the plate
    // table never grows past 100 whatever count is given.
    EXPECT_LE(s.ColourBarPath.size(), TokenReader::kMaxToken);
    EXPECT_LE(s.Plates.size(), 100u);
  }
}

}  // namespace
}  // namespace folvane
