// The job text around the pages: header and prolog, variable block, sheet setups,
// screens, column movement, page setup and trailer, byte for byte against the
// golden files in fixtures/jobtext, and whole one-sheet jobs run through
// Ghostscript. Set FOLVANE_REGENERATE_GOLDENS=1 to rewrite the golden files from
// the code (then read the diff).
#include "engine/job_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/paths.h"
#include "core/text.h"
#include "engine/run_state.h"
#include "support/golden.h"
#include "support/temp_dir.h"

// Checks the text that surrounds each page of a job: each builder is tested alone against golden
// files and single-line checks, using small fixtures (BookHeader, SampleItem, SampleSheet,
// FilmSettings, PlateSettings). PageSetupText and PageTrailerText are then checked to join those
// same pieces in a fixed order and to move the RunState flags from item to item. A counting
// FixedClock shows the date is read only once per sheet. Two-item sheets are finally run through
// Ghostscript with posix_spawn, which needs the process environment declared here; those cases
// skip when gs is not on PATH.
extern char** environ;

namespace folvane {
namespace {

using folvane::testing::HasLine;
using folvane::testing::ReadFile;
using folvane::testing::SplitCrLf;
using folvane::testing::TempDir;
using folvane::testing::WriteFile;

// FOLVANE_FIXTURES is supplied by the build; golden names are appended after the trailing slash.
const std::string kGoldenDir = std::string(FOLVANE_FIXTURES) + "/jobtext/";
// A fixed date keeps the golden files byte-identical between runs; FixedClock returns the same
// text.
constexpr const char* kDate = "01/02/24 10:20:30";

// Golden names are relative to kGoldenDir, for example "header_empty_ppd.txt".
void ExpectGolden(const std::string& name, const std::string& actual) {
  testing::ExpectGoldenFile(kGoldenDir + name, actual);
}

// Each search restarts one character past the last hit, so overlapping hits count: "aa" in "aaaa"
// gives 3. An empty part matches at every offset including the end, giving size + 1.
int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Every line of generated text ends in CR LF; no lone LF or CR.
void ExpectCrLfOnly(const std::string& text) {
  // A LF must follow a CR and a CR must precede a LF, so "\r\n" passes while "\n", "\r" or "\n\r"
  // fail. ASSERT_FALSE returns from this helper at the first fault only; the calling test goes on.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool bare_lf = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    const bool bare_cr = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
    ASSERT_FALSE(bare_lf || bare_cr) << "bare line end at " << i;
  }
}

// Baseline header: the sheet width is in points and the depth in millimetres, as the BoundingBox
// cases show. The signature title keeps its trailing space.
JobHeaderInput BookHeader() {
  JobHeaderInput input;
  input.SourceFileName = "book.IMP";
  input.ProgramVersion = "6.0.0";
  input.DateText = kDate;
  input.SheetLineWidth = 1020.6;
  input.ImpositionDepth = 300.0;
  input.SignatureTitle = "book.imp ";
  return input;
}

// Each snippet has distinct text, so tests can count, for example, "MirrorPrint true" to see
// whether that snippet was written.
DeviceSnippets FullSnippets() {
  DeviceSnippets s;
  s.NickName = "Setter 3000 v2";
  s.TargetDevice = "(2015.105) 1";
  s.Features =
      "%%BeginFeature: *Smoothing True\r\n1 dict dup /PostRenderingEnhance true put "
      "setpagedevice\r\n%%EndFeature\r\n";
  s.Resolution = "<</HWResolution [2400 2400]>> setpagedevice";
  s.InputSlot = "<</MediaPosition 1>> setpagedevice";
  s.MirrorOn = "<</MirrorPrint true>> setpagedevice";
  s.NegativeOn = "<</NegativePrint true>> setpagedevice";
  return s;
}

// --- Date ------------------------------------------------------------------------

TEST(JobDateText, PinnedInstantIsShownInUtc) {
  // The epoch string wins over the time argument 123456789 and is shown in UTC as
  // month/day/two-digit year and time.
  const struct {
    const char* epoch;
    const char* text;
  } cases[] = {{"0", "01/01/70 00:00:00"}, {"1700000000", "11/14/23 22:13:20"}};
  for (const auto& c : cases) EXPECT_EQ(JobDateText(123456789, c.epoch), c.text) << c.epoch;
}

TEST(JobDateText, UnusableEpochFallsBackToTheClock) {
  // With no epoch string, the time argument is used. That text is then the reference that every
  // unusable string must also produce: empty, non-numeric, trailing junk, negative, leading space
  // and out of range.
  const std::string clock_text = JobDateText(1700000000, nullptr);
  EXPECT_FALSE(clock_text.empty());
  for (const char* bad : {"", "abc", "12x", "-5", " 7", "99999999999999999999999"})
    EXPECT_EQ(JobDateText(1700000000, bad), clock_text) << "[" << bad << "]";
}

// SOURCE_DATE_EPOCH 86400 is exactly one day after the epoch. Both the default JobDateText and
// SystemJobClock read it. The variable is removed at the end so later tests see the real clock;
// EXPECT failures do not skip that step.
TEST(JobDateText, ReadsSourceDateEpochFromTheEnvironment) {
  ::setenv("SOURCE_DATE_EPOCH", "86400", 1);
  EXPECT_EQ(JobDateText(), "01/02/70 00:00:00");
  EXPECT_EQ(SystemJobClock().DateText(), "01/02/70 00:00:00");
  ::unsetenv("SOURCE_DATE_EPOCH");
}

// --- Header ----------------------------------------------------------------------

TEST(JobHeader, EmptyPpdGivesEmptyDeviceLines) {
  // An empty DeviceSnippets stands for an empty PPD: the device comment lines end right after the
  // colon, and the unscaled imprint move is used.
  const std::string text = JobHeader(BookHeader(), DeviceSnippets{});
  ExpectCrLfOnly(text);
  ExpectGolden("header_empty_ppd.txt", text);
  EXPECT_TRUE(HasLine(text, "%%For: "));
  EXPECT_TRUE(HasLine(text, "%%TargetDevice: "));
  EXPECT_TRUE(HasLine(text, "\tposition 1 eq {60 0}{6 -4.5}ifelse rmoveto"));
  // Neither mirror nor negative: the device code ends in two empty lines.
  const std::string tail = "%Device Resolution\r\n\r\n%Device Inputslot\r\n\r\n\r\n\r\n";
  // Guards the substr below, which would throw when the text is shorter than the expected tail.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(JobHeader, ScaledMirroredNegativeWithPlateColours) {
  // All four options are on; HasScale selects the other imprint move, checked by the two lines
  // after the golden.
  JobHeaderInput input = BookHeader();
  input.HasScale = true;
  input.MirrorPrint = true;
  input.NegativePrint = true;
  input.HasPlateColours = true;
  input.PlateColourBar = "%%BeginResource: PlateColorBar Version 1.0\r\n%%EndResource\r\n";
  const std::string text = JobHeader(input, FullSnippets());
  ExpectCrLfOnly(text);
  ExpectGolden("header_scaled_mirror_negative.txt", text);
  EXPECT_TRUE(HasLine(text, "\t6 position 1 eq {0}{-4.5}ifelse rmoveto"));
  EXPECT_FALSE(HasLine(text, "\tposition 1 eq {60 0}{6 -4.5}ifelse rmoveto"));
}

TEST(JobHeader, MirrorAndNegativeSnippetsOnlyWhenAsked) {
  // All four mirror/negative combinations. Each snippet must appear exactly once when asked for
  // and never otherwise.
  const struct {
    bool mirror, negative;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    JobHeaderInput input = BookHeader();
    input.MirrorPrint = c.mirror;
    input.NegativePrint = c.negative;
    const std::string text = JobHeader(input, FullSnippets());
    EXPECT_EQ(CountOf(text, "MirrorPrint true"), c.mirror ? 1 : 0);
    EXPECT_EQ(CountOf(text, "NegativePrint true"), c.negative ? 1 : 0);
    // The plate colour bar is written only with plate colours.
    EXPECT_EQ(CountOf(text, "PlateColorBar"), 0);
  }
}

// Width is rounded to the nearest point, and depth is converted from mm to points and rounded.
// Each number is right-aligned in five columns after a space, and longer numbers simply widen.
// Worked: 210 mm is 595.3 pt, giving 595; 1 mm is 2.83 pt, giving 3; 1000 mm is 2834.6 pt, giving
// 2835; width 12.4 gives 12 and 12.6 gives 13.
TEST(JobHeader, BoundingBoxRoundsAndPads) {
  const struct {
    double width_points, depth_mm;
    const char* line;
  } cases[] = {
      {595.3, 210.0, "%%BoundingBox: 0 0   595   595"},
      {12.4, 0.0, "%%BoundingBox: 0 0    12     0"},
      {12.6, 1.0, "%%BoundingBox: 0 0    13     3"},
      {123456.0, 1000.0, "%%BoundingBox: 0 0 123456  2835"},
  };
  for (const auto& c : cases) {
    JobHeaderInput input = BookHeader();
    input.SheetLineWidth = c.width_points;
    input.ImpositionDepth = c.depth_mm;
    EXPECT_TRUE(HasLine(JobHeader(input, DeviceSnippets{}), c.line)) << c.line;
  }
}

TEST(JobHeader, NamesCannotBreakStringsOrComments) {
  // CR and LF in the file name turn into spaces in the %%Title comment: "\r\n" gives two spaces
  // and "\n" one. Parentheses in the title are backslash-escaped inside the PostScript string,
  // which is written twice.
  JobHeaderInput input = BookHeader();
  input.SourceFileName = "evil\r\nshowpage\n.IMP";
  input.SignatureTitle = "book.imp x) show quit (";
  const std::string text = JobHeader(input, DeviceSnippets{});
  ExpectCrLfOnly(text);
  EXPECT_TRUE(HasLine(text, "%%Title: evil  showpage .IMP"));
  EXPECT_FALSE(HasLine(text, "showpage"));
  EXPECT_EQ(CountOf(text, "\t([book.imp x\\) show quit \\(]) show"), 2);
  EXPECT_EQ(CountOf(text, "x) show"), 0);
}

TEST(JobHeader, ImprintLineCarriesTheVersion) {
  JobHeaderInput input = BookHeader();
  input.ProgramVersion = "6.1.2";
  // Finds the "\t90 rotate" marker, then checks the two lines that follow it.
  const auto lines = SplitCrLf(JobHeader(input, DeviceSnippets{}));
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != "\t90 rotate") ++at;
  // Fails both when the marker is missing (at equals size) and when fewer than two lines follow
  // it.
  ASSERT_LT(at + 2, lines.size());
  EXPECT_EQ(lines[at + 1], "\tposition 1 eq {(Folvane Version 6.1.2) show");
  EXPECT_EQ(lines[at + 2], "\t-90 rotate w 2 div 4.5 add offset 6 mm add moveto 90 rotate");
}

TEST(JobHeader, PrologBracesBalance) {
  const std::string text = JobHeader(BookHeader(), FullSnippets());
  // A running depth catches a close brace before its open brace, and the final check catches
  // unclosed ones. Braces inside strings and comments are counted too.
  int depth = 0;
  for (const char c : text) {
    if (c == '{') ++depth;
    if (c == '}') --depth;
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

// --- Variable block --------------------------------------------------------------

TEST(FilmPageWidthRule, FollowsTheSetterWidth) {
  // The expected values match a limit of the setter width converted from points to mm: 1000 pt is
  // about 352.8 mm, truncated to 352. For depth 300 and border 10, 300 + 2×10 = 320 fits, giving
  // offset (320 − 300) / 2 = 10. Border 30 gives 360, capped at 352, offset 26. Depth 400 exceeds
  // the limit, so the line adds the border in PostScript and the offset is the border itself.
  // Depth 352.5 with border 0 gives (352 − 352.5) / 2, truncated to 0.
  const struct {
    int setter, border;
    double depth;
    const char* line;
    int offset;
  } cases[] = {
      {1000, 10, 300.0, "/PageWidth 320 def      %Imposed width rotable", 10},
      {1000, 30, 300.0, "/PageWidth 352 def      %Imposed width rotable", 26},
      {1000, 10, 400.0, "/PageWidth 400.00 Border 2 mul add def      %Imposed width", 10},
      {1000, 0, 352.5, "/PageWidth 352 def      %Imposed width rotable", 0},
      {1000, 5, 300.7, "/PageWidth 310 def      %Imposed width rotable", 4},
      {0, 7, 3.0, "/PageWidth 003.00 Border 2 mul add def      %Imposed width", 7},
  };
  for (const auto& c : cases) {
    const FilmPageWidth rule = FilmPageWidthRule(c.setter, c.border, c.depth);
    EXPECT_EQ(rule.Line, c.line) << c.setter << " " << c.border << " " << c.depth;
    EXPECT_EQ(rule.CentringOffset, c.offset) << c.setter << " " << c.border << " " << c.depth;
  }
}

// Results saturate at the int limits instead of overflowing. A 2e9 pt setter gives 705555555 mm,
// and its half is the offset. Depth −1e300 clamps the width to INT_MIN and the offset to INT_MAX.
TEST(FilmPageWidthRule, ExtremeValuesStayDefined) {
  const FilmPageWidth wide = FilmPageWidthRule(2000000000, 2000000000, 0.0);
  EXPECT_EQ(wide.Line, "/PageWidth 705555555 def      %Imposed width rotable");
  EXPECT_EQ(wide.CentringOffset, 352777777);
  const FilmPageWidth deep = FilmPageWidthRule(1000, 10, -1e300);
  EXPECT_EQ(deep.Line, "/PageWidth -2147483648 def      %Imposed width rotable");
  EXPECT_EQ(deep.CentringOffset, 2147483647);
}

// One page slot at position 1, which closes its column in the trailer. It has marks on both sides
// (tswidth and tewidth above zero).
TemplateItem SampleItem() {
  TemplateItem item;
  item.position = 1;
  item.fwidth = 210;
  item.fdepth = 297;
  item.xloc = 3;
  item.yloc = 3;
  item.angle = -90;
  item.yposition = 12.5;
  item.tswidth = 10;
  item.tewidth = 10;
  item.tcrop = 5;
  item.bcrop = 3;
  return item;
}

// GripCode 3 sets the grip edges and rotations expected in the plate setup cases.
SheetValues SampleSheet() {
  SheetValues sheet;
  sheet.SheetLineWidth = 1020.6;
  sheet.SheetLineHeight = 640.0;
  sheet.ImpositionDepth = 300.0;
  sheet.GripCode = 3;
  return sheet;
}

// With the sample depth of 300, setter width 1000 and border 10 give the rotable film page width
// 320 with centring offset 10.
JobSettings FilmSettings() {
  JobSettings settings;
  settings.BorderOrGrip = 10;
  settings.SetterWidth = 1000;
  settings.SetterDepth = 1400;
  return settings;
}

TEST(VariableBlock, FilmVariant) {
  // false selects the film variant, and the empty string means no current plate colour.
  const std::string text = VariableBlock(SampleItem(), SampleSheet(), FilmSettings(), false, "");
  ExpectCrLfOnly(text);
  ExpectGolden("variable_film.txt", text);
}

TEST(VariableBlock, PlateVariantWithPlateColours) {
  JobSettings settings = FilmSettings();
  settings.PlateSelection = 1;
  // The plate colour list entry carries the same name as the current colour "Cyan" passed below.
  settings.PlateColours = {"15   Cyan"};
  const std::string text = VariableBlock(SampleItem(), SampleSheet(), settings, true, "Cyan");
  ExpectGolden("variable_plate_colours.txt", text);
}

// The values are padded like printf "%06.2f": six columns, zero-filled, with the sign counting as
// a column. So −3 gives "-03.00", and 1234.5 needs seven columns and widens.
TEST(VariableBlock, PaddingOfTheValues) {
  const struct {
    double value;
    const char* line;
  } cases[] = {{3, "/fwidth 003.00 def"},       {-90, "/fwidth -90.00 def"},
               {0, "/fwidth 000.00 def"},       {12.5, "/fwidth 012.50 def"},
               {1234.5, "/fwidth 1234.50 def"}, {-3, "/fwidth -03.00 def"}};
  for (const auto& c : cases) {
    TemplateItem item = SampleItem();
    item.fwidth = c.value;
    EXPECT_TRUE(HasLine(VariableBlock(item, SampleSheet(), FilmSettings(), false, ""), c.line))
        << c.line;
  }
}

// Only the plate variant writes the corner and ID flags, as 1 or 0.
TEST(VariableBlock, PlateCornersAndIdLines) {
  const struct {
    bool corners, id;
    const char* corner_line;
    const char* id_line;
  } cases[] = {{true, true, "/PlateCnrs 1 def", "/PlateID 1 def"},
               {false, true, "/PlateCnrs 0 def", "/PlateID 1 def"},
               {true, false, "/PlateCnrs 1 def", "/PlateID 0 def"},
               {false, false, "/PlateCnrs 0 def", "/PlateID 0 def"}};
  for (const auto& c : cases) {
    JobSettings settings = FilmSettings();
    settings.PlateCorners = c.corners;
    settings.PlateId = c.id;
    const std::string plate = VariableBlock(SampleItem(), SampleSheet(), settings, true, "");
    EXPECT_TRUE(HasLine(plate, c.corner_line));
    EXPECT_TRUE(HasLine(plate, c.id_line));
    // The film variant has neither.
    const std::string film = VariableBlock(SampleItem(), SampleSheet(), settings, false, "");
    EXPECT_EQ(CountOf(film, "/PlateCnrs"), 0);
    EXPECT_EQ(CountOf(film, "/PlateID"), 0);
  }
}

// The colour lines need a non-empty PlateColours list; a colour name alone is not enough. Every
// parenthesis in the name is escaped, balanced or not.
TEST(VariableBlock, PlateColourLinesOnlyWithPlateColours) {
  JobSettings settings = FilmSettings();
  const std::string without = VariableBlock(SampleItem(), SampleSheet(), settings, false, "Cyan");
  EXPECT_EQ(CountOf(without, "KVPlateColour"), 0);
  EXPECT_EQ(CountOf(without, "KVCompColour"), 0);
  settings.PlateColours = {"45   Pan(tone) 1)"};
  const std::string with =
      VariableBlock(SampleItem(), SampleSheet(), settings, false, "Pan(tone) 1)");
  EXPECT_TRUE(HasLine(with, "/KVPlateColour (Pan\\(tone\\) 1\\)) def"));
  EXPECT_TRUE(HasLine(with, "/KVCompColour 0 def"));
}

// --- Sheet setups ----------------------------------------------------------------

struct FilmSetupCase {
  // The name is used both as the golden file suffix and as the test name. proof_size 0 is A4 and 1
  // is A3, and orientation matters only when a device page size is given.
  const char* name;
  bool proof;
  int proof_size;
  bool page_size;
  int orientation;
};

// gtest calls this to print a failing parameter by its name instead of dumping raw bytes.
void PrintTo(const FilmSetupCase& c, std::ostream* os) { *os << c.name; }

class FilmSheetSetupTest : public ::testing::TestWithParam<FilmSetupCase> {};

TEST_P(FilmSheetSetupTest, MatchesGolden) {
  const FilmSetupCase& c = GetParam();
  JobSettings settings = FilmSettings();
  settings.ProofMode = c.proof;
  settings.ProofSize = c.proof_size;
  DeviceSnippets snippets;
  // In the checks below, the custom page snippet is written only outside proof mode.
  snippets.CustomPage = "pop pop pop <</PageSize [ 5 -2 roll ] /ImagingBBox null>> setpagedevice";
  snippets.A4Page = "<</PageSize [595 842]>> setpagedevice";
  snippets.A3Page = "<</PageSize [842 1191]>> setpagedevice";
  if (c.page_size) snippets.PageSize = "<</PageSize [2880 3968]>> setpagedevice";
  snippets.Orientation = c.orientation;
  // 26 is the centring offset, the same value FilmPageWidthRule gives for setter 1000, border 30
  // and depth 300. It shows up in the translate line checked last.
  const std::string text = FilmSheetSetup(SampleSheet(), settings, snippets, 26);
  ExpectCrLfOnly(text);
  ExpectGolden(std::string("film_setup_") + c.name + ".txt", text);

  // The sheet is rotated unless a device page size is given with orientation 1.
  const bool rotates = !c.page_size || c.orientation == 0;
  EXPECT_EQ(HasLine(text, "statusdict begin mediawidth 0 translate 90 rotate end "), rotates);
  EXPECT_EQ(HasLine(text, "%Device Pagesize"), c.page_size);
  EXPECT_EQ(HasLine(text, "A4"), c.proof && c.proof_size == 0);
  EXPECT_EQ(HasLine(text, "A3 "), c.proof && c.proof_size == 1);
  // Outside proof mode, exactly one custom-page marker appears; proof mode uses the A4 or A3 page
  // instead.
  EXPECT_EQ(CountOf(text, "CustomPage") + CountOf(text, "5 -2 roll"), c.proof ? 0 : 1);
  EXPECT_TRUE(HasLine(text, "statusdict begin 26 mm mediawidth dheight mm sub 2 div translate"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilmSheetSetupTest,
    ::testing::Values(FilmSetupCase{"plain", false, 0, false, 0},
                      FilmSetupCase{"plain_pagesize_portrait", false, 0, true, 0},
                      FilmSetupCase{"plain_pagesize_landscape", false, 0, true, 1},
                      FilmSetupCase{"proof_a4", true, 0, false, 1},
                      FilmSetupCase{"proof_a3_pagesize_portrait", true, 1, true, 0},
                      FilmSetupCase{"proof_a3_pagesize_landscape", true, 1, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Proof sizes are ISO A4 (210 × 297 mm) and A3 (297 × 420 mm). The /A4 line is expected for both
// sizes.
TEST(FilmSheetSetup, ProofPageSizes) {
  const struct {
    int proof_size;
    const char* width;
    const char* depth;
  } cases[] = {{0, "/PRwidth 210 def", "/PRdepth 297 def"},
               {1, "/PRwidth 297 def", "/PRdepth 420 def"}};
  for (const auto& c : cases) {
    JobSettings settings = FilmSettings();
    settings.ProofMode = true;
    settings.ProofSize = c.proof_size;
    const std::string text = FilmSheetSetup(SampleSheet(), settings, DeviceSnippets{}, 10);
    EXPECT_TRUE(HasLine(text, c.width));
    EXPECT_TRUE(HasLine(text, c.depth));
    EXPECT_TRUE(HasLine(text, "/A4 {} bind def"));
  }
}

// Selection 1 is the custom plate built from the setter size, and selections 2 and up pick from
// the plate list. Each case names the three grip lines it expects.
struct PlateSetupCase {
  const char* name;
  int selection;
  bool proof;
  const char* grip_edge_line;
  const char* grip_rotate_line;
  const char* grip_x_line;
};

// The custom plate is 745 × 605 mm with a 12 mm grip at the bottom edge. The list holds a 510 ×
// 400 plate with a 9 mm grip and a 1030 × 790 plate with a 15 mm grip.
JobSettings PlateSettings(int selection, bool proof) {
  JobSettings settings = FilmSettings();
  settings.PlateSelection = selection;
  settings.ProofMode = proof;
  settings.SetterWidth = 745;
  settings.SetterDepth = 605;
  settings.BorderOrGrip = 12;
  settings.CustomGripEdge = kGripBottom;
  settings.Plates = {{"Small", 510, 400, 9, 1}, {"Large", 1030, 790, 15, 0}};
  return settings;
}

void PrintTo(const PlateSetupCase& c, std::ostream* os) { *os << c.name; }

class PlateSheetSetupTest : public ::testing::TestWithParam<PlateSetupCase> {};

TEST_P(PlateSheetSetupTest, MatchesGolden) {
  const PlateSetupCase& c = GetParam();
  DeviceSnippets snippets;
  snippets.CustomPage = "pop pop pop <</PageSize [ 5 -2 roll ] /ImagingBBox null>> setpagedevice";
  snippets.A4Page = "<</PageSize [595 842]>> setpagedevice";
  snippets.PageSize = "<</PageSize [2880 3968]>> setpagedevice";
  const std::string text =
      PlateSheetSetup(SampleSheet(), PlateSettings(c.selection, c.proof), snippets);
  ExpectCrLfOnly(text);
  ExpectGolden(std::string("plate_setup_") + c.name + ".txt", text);
  EXPECT_TRUE(HasLine(text, c.grip_edge_line));
  EXPECT_TRUE(HasLine(text, c.grip_rotate_line));
  EXPECT_TRUE(HasLine(text, c.grip_x_line));
  EXPECT_TRUE(HasLine(text, "Drawplatemarks"));
  // Only the non-proof plate writes the device page size.
  EXPECT_EQ(HasLine(text, "%Device Pagesize"), !c.proof);
}

// Grip code 3 on the sheet; the custom plate grips at edge 2, the second
// predefined plate ("Large") at edge 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlateSheetSetupTest,
    ::testing::Values(
        PlateSetupCase{
            "custom", 1, false,
            "/GripE 2 mediawidth mediadepth lt {1 sub def GripE 0 lt{/GripE 3 def}if}{ def}ifelse",
            "/GripRotate 90 def", "/GripX 12 def"},
        PlateSetupCase{
            "custom_proof", 1, true,
            "/GripE 2 mediawidth mediadepth lt {1 sub def GripE 0 lt{/GripE 3 def}if}{ def}ifelse",
            "/GripRotate 90 mediawidth mediadepth lt {90 add}{0 add}ifelse def", "/GripX 12 def"},
        PlateSetupCase{"predefined", 3, false, "/GripE 0 def", "/GripRotate 270 def",
                       "/GripX 15 def"},
        PlateSetupCase{
            "predefined_proof", 3, true,
            "/GripE 0 mediawidth mediadepth lt {1 sub def GripE 0 lt{/GripE 3 def}if}{ def}ifelse",
            "/GripRotate 270 mediawidth mediadepth lt {90 add}{0 add}ifelse def", "/GripX 15 def"}),
    [](const auto& info) { return std::string(info.param.name); });

// Selection 1 takes the setter size, 2 the first list entry and 3 the second, so the list index is
// selection − 2.
TEST(PlateSheetSetup, MediaSizeOfTheChosenPlate) {
  const struct {
    int selection;
    const char* width;
    const char* depth;
  } cases[] = {{1, "/mediawidth 745.00 mm def", "/mediadepth 605.00 mm def"},
               {2, "/mediawidth 510.00 mm def", "/mediadepth 400.00 mm def"},
               {3, "/mediawidth 1030.00 mm def", "/mediadepth 790.00 mm def"}};
  for (const auto& c : cases) {
    const std::string text =
        PlateSheetSetup(SampleSheet(), PlateSettings(c.selection, false), DeviceSnippets{});
    EXPECT_TRUE(HasLine(text, c.width)) << c.selection;
    EXPECT_TRUE(HasLine(text, c.depth)) << c.selection;
  }
}

// With two listed plates, selections 0 to 3 are accepted and 4 is refused. The message numbers the
// plate as selection − 1, so 4 gives "Plate 3".
TEST(PlateSheetSetup, PlateOutsideTheListIsRefusedNotRead) {
  std::string error;
  EXPECT_TRUE(CheckPlateSelection(PlateSettings(1, false), error));
  EXPECT_TRUE(CheckPlateSelection(PlateSettings(3, false), error));
  EXPECT_TRUE(CheckPlateSelection(PlateSettings(0, false), error));
  EXPECT_FALSE(CheckPlateSelection(PlateSettings(4, false), error));
  EXPECT_EQ(error, "Plate 3 is not in the plate list");
  // Written anyway, it reads nothing outside the list.
  const std::string text =
      PlateSheetSetup(SampleSheet(), PlateSettings(40, false), DeviceSnippets{});
  EXPECT_TRUE(HasLine(text, "/mediawidth 000.00 mm def"));
}

// The grip rotations in the cases above match (GripCode − grip edge) × 90: (3 − 2) × 90 = 90 and
// (3 − 0) × 90 = 270. For INT_MAX this gives (2147483647 − 2) × 90 = 193273528050, which only fits
// a type wider than 32 bits.
TEST(PlateSheetSetup, ExtremeGripCodeDoesNotOverflow) {
  SheetValues sheet = SampleSheet();
  sheet.GripCode = 2147483647;
  const std::string text = PlateSheetSetup(sheet, PlateSettings(1, false), DeviceSnippets{});
  EXPECT_TRUE(HasLine(text, "/GripRotate 193273528050 def"));
}

// --- Screen, column movement, page setup and trailer ------------------------------

TEST(Screen, CompositeAndSeparation) {
  // The composite screen uses angle 45 and ruling 150. The separation screen uses angle 15 and a
  // fractional ruling, testing how decimals are printed.
  JobSettings settings;
  settings.ScreenRuling = 150;
  settings.BlackAngle = 45;
  settings.CompCheck = true;
  ExpectGolden("screen_composite.txt", Screen(settings));
  settings.CompCheck = false;
  settings.BlackAngle = 15;
  settings.ScreenRuling = 133.333;
  ExpectGolden("screen_separation.txt", Screen(settings));
}

TEST(ColumnMovement, FirstAndNextInColumn) {
  // false is used for the first item of a column (as in PageSetupText), and true for an item that
  // continues one.
  ExpectGolden("column_first.txt", ColumnMovement(false));
  ExpectGolden("column_next.txt", ColumnMovement(true));
}

TEST(PageSetup, WithAndWithoutPlateColours) {
  // The second call also sets scaling and the plate colour flag, so one golden covers both.
  ExpectGolden("page_setup.txt", PageSetup(SampleItem(), "page 1.eps", false, "Cyan"));
  TemplateItem scaled = SampleItem();
  scaled.ScaleX = 95;
  scaled.ScaleY = 102.5;
  ExpectGolden("page_setup_plate_colour.txt", PageSetup(scaled, "page 2.eps", true, "Cyan"));
}

TEST(PageSetup, ScaleLine) {
  const struct {
    double x, y;
    const char* line;
  } cases[] = {{100, 100, "1 1 scale"}, {95, 102.5, "0.95 1.025 scale"}, {0, 50, "0 0.5 scale"}};
  for (const auto& c : cases) {
    TemplateItem item = SampleItem();
    item.ScaleX = c.x;
    item.ScaleY = c.y;
    EXPECT_TRUE(HasLine(PageSetup(item, "p.eps", false, ""), c.line)) << c.line;
  }
}

TEST(PageSetup, NamesAreEscapedAndCommentsKeptOnOneLine) {
  // CR LF in the colour becomes two spaces in the %%PlateColor comment, where parentheses stay
  // raw. In the PostScript string, the file name's parenthesis is escaped.
  const std::string text = PageSetup(SampleItem(), "a)b.eps", true, "Red\r\n(x)");
  ExpectCrLfOnly(text);
  EXPECT_TRUE(HasLine(text, "(Ripping file - a\\)b.eps) = flush"));
  EXPECT_TRUE(HasLine(text, "%%PlateColor: Red  (x)"));
}

TEST(PageTrailer, MarksAndColumnEnd) {
  // No marks and position 2: the trailer neither draws marks nor ends the column. SampleItem has
  // both marks and position 1.
  TemplateItem bare = SampleItem();
  bare.tswidth = 0;
  bare.tewidth = 0;
  bare.position = 2;
  ExpectGolden("trailer_no_marks.txt", PageTrailer(bare, "page 1.eps"));
  ExpectGolden("trailer_marks_column_end.txt", PageTrailer(SampleItem(), "page 2.eps"));
}

// The first tick mark needs tswidth above zero, and the second regmark needs tewidth above zero,
// so −1 counts as none. Only position 1 moves right; positions 2 and 3 do not.
TEST(PageTrailer, TickMarksByMarkStrip) {
  const struct {
    double tswidth, tewidth, position;
    int first, second;
    bool moves_right;
  } cases[] = {{0, 0, 2, 0, 0, false}, {5, 0, 2, 1, 0, false},  {0, 5, 1, 0, 1, true},
               {5, 5, 1, 1, 1, true},  {-1, -1, 1, 0, 0, true}, {5, 5, 3, 1, 1, false}};
  for (const auto& c : cases) {
    TemplateItem item = SampleItem();
    item.tswidth = c.tswidth;
    item.tewidth = c.tewidth;
    item.position = c.position;
    const std::string text = PageTrailer(item, "p.eps");
    EXPECT_EQ(CountOf(text, "{tswidth mm fwidth mm tickmarks}"), c.first) << c.tswidth;
    EXPECT_EQ(CountOf(text, "%second regmark"), c.second) << c.tewidth;
    EXPECT_EQ(CountOf(text, "%move RIGHT"), c.moves_right ? 1 : 0) << c.position;
  }
}

TEST(PageTrailer, LongAndHostileNamesAreKeptWhole) {
  // A 300-character name is written whole. Backslashes are doubled and parentheses escaped, so
  // "c:\x(1).eps" becomes "c:\\x\(1\).eps" inside the string.
  const std::string long_name(300, 'n');
  EXPECT_TRUE(HasLine(PageTrailer(SampleItem(), long_name + ".eps"),
                      "/pagename (" + long_name + ".eps) def"));
  EXPECT_TRUE(HasLine(PageTrailer(SampleItem(), "a)b.eps"), "/pagename (a\\)b.eps) def"));
  EXPECT_TRUE(
      HasLine(PageTrailer(SampleItem(), "c:\\x(1).eps"), "/pagename (c:\\\\x\\(1\\).eps) def"));
}

// --- The run's view: order and state ----------------------------------------------

class FixedClock final : public JobClock {
 public:
  std::string DateText() const override {
    ++calls;
    return kDate;
  }
  mutable int calls = 0;
};

// These values match BookHeader, SampleSheet and SampleItem, so the expected PageSetupText output
// can be rebuilt from the separate builders.
RunState FilmRun() {
  RunState state;
  state.SheetLineWidth = 1020.6;
  state.SheetLineHeight = 640.0;
  state.ImpositionDepth = 300.0;
  state.GripCode = 3;
  state.SignatureTitle = "book.imp ";
  state.PageFileName = "page 1.eps";
  state.Item = SampleItem();
  return state;
}

// The last component of the source path becomes the %%Title, matching BookHeader's "book.IMP".
JobSettings RunSettings() {
  JobSettings settings = FilmSettings();
  settings.SourcePath = "/work/tpl/book.IMP";
  return settings;
}

// Starts from a fresh RunState whose item is at position 1. Plate selection 0 keeps the film case
// on film settings.
TEST(PageSetupText, FirstItemWritesEveryPieceInOrder) {
  const struct {
    const char* name;
    bool plate_mode;
    int plate_selection;
  } cases[] = {{"film", false, 0}, {"custom plate", true, 1}, {"predefined plate", true, 3}};
  for (const auto& c : cases) {
    RunState state = FilmRun();
    state.PlateMode = c.plate_mode;
    JobSettings settings = PlateSettings(c.plate_selection, false);
    settings.SourcePath = "/work/tpl/book.IMP";
    FixedClock clock;
    const std::string text =
        PageSetupText(state, settings, DeviceSnippets{}, {"6.0.0", &clock, "", ""});

    // The expected header takes its width from the run state; 300.0 below is FilmRun's imposition
    // depth.
    JobHeaderInput header = BookHeader();
    header.SheetLineWidth = state.SheetLineWidth;
    const SheetValues sheet = SampleSheet();
    std::string expected = JobHeader(header, DeviceSnippets{});
    expected += VariableBlock(SampleItem(), sheet, settings, c.plate_mode, "");
    expected +=
        c.plate_mode
            ? PlateSheetSetup(sheet, settings, DeviceSnippets{})
            : FilmSheetSetup(sheet, settings, DeviceSnippets{},
                             FilmPageWidthRule(settings.SetterWidth, settings.BorderOrGrip, 300.0)
                                 .CentringOffset);
    expected += Screen(settings);
    expected += ColumnMovement(false);
    expected += PageSetup(SampleItem(), "page 1.eps", false, "");
    EXPECT_EQ(text, expected) << c.name;
    // After the first item, the sheet and column are open and no section end is set.
    EXPECT_TRUE(state.SheetOpen) << c.name;
    EXPECT_TRUE(state.ColumnOpen) << c.name;
    EXPECT_FALSE(state.SectionEnd) << c.name;
    EXPECT_EQ(clock.calls, 1) << c.name;
  }
}

TEST(PageSetupText, StateAcrossASheet) {
  // Three items: one that continues its column, one that closes it, and the
  // section's last (position 3).
  const struct {
    double position;
    bool header;
    bool column_first;
    bool section_end;
    double position_after;
    bool column_open_after_trailer;
  } steps[] = {{0, true, true, false, 0, true},
               {1, false, false, false, 1, false},
               {3, false, true, true, 1, false}};
  // A leftover SectionEnd must be cleared by the first item. Step traces: position 0 writes the
  // header and starts a column, and its trailer keeps the column open. Position 1 continues the
  // column, and its trailer closes it. Position 3 starts a new column, sets SectionEnd and is
  // rewritten to position 1.
  RunState state = FilmRun();
  state.SectionEnd = true;  // left over from an earlier sheet
  const JobSettings settings = RunSettings();
  FixedClock clock;
  for (const auto& step : steps) {
    state.Item.position = step.position;
    const std::string setup =
        PageSetupText(state, settings, DeviceSnippets{}, {"6.0.0", &clock, "", ""});
    EXPECT_EQ(setup.rfind("%!PS-Adobe-3.0\r\n", 0) == 0, step.header) << step.position;
    EXPECT_EQ(CountOf(setup, "%!PS-Adobe-3.0"), step.header ? 1 : 0);
    EXPECT_EQ(CountOf(setup, "talsenactive"), step.header ? 1 : 0) << step.position;
    // This sequence appears only when an item starts a new column.
    EXPECT_EQ(CountOf(setup, "\r\n0 0 translate\r\n/startctmx"), step.column_first ? 1 : 0);
    EXPECT_EQ(state.SectionEnd, step.section_end) << step.position;
    EXPECT_EQ(state.Item.position, step.position_after);
    // The /position line shows the value after any rewrite, padded like "%06.2f": 1 gives
    // "001.00".
    EXPECT_TRUE(HasLine(setup, Format("/position %06.02f def", step.position_after)));
    EXPECT_TRUE(state.SheetOpen);
    EXPECT_TRUE(state.ColumnOpen);

    const std::string trailer = PageTrailerText(state);
    // PageTrailerText writes exactly what PageTrailer gives for the state's item and file name;
    // beyond that it only changes state.
    EXPECT_EQ(trailer, PageTrailer(state.Item, state.PageFileName));
    EXPECT_EQ(state.ColumnOpen, step.column_open_after_trailer) << step.position;
  }
  // Only the first step writes the header, so the clock is read once for the whole sheet.
  EXPECT_EQ(clock.calls, 1);
}

TEST(PageSetupText, SectionColourAndEscapedNames) {
  RunState state = FilmRun();
  state.PageFileName = "a)b.eps";
  JobSettings settings = RunSettings();
  settings.PlateColours = {"15   Cyan"};
  FixedClock clock;
  // The section colour from the context goes into both the KVPlateColour string (escaped) and the
  // %%PlateColor comment (raw). The colour bar text is written exactly once.
  const std::string text =
      PageSetupText(state, settings, DeviceSnippets{}, {"6.0.0", &clock, "Cy(an", "%BAR\r\n"});
  EXPECT_EQ(CountOf(text, "%BAR\r\n"), 1);
  EXPECT_TRUE(HasLine(text, "/KVPlateColour (Cy\\(an) def"));
  EXPECT_TRUE(HasLine(text, "%%PlateColor: Cy(an"));
  EXPECT_TRUE(HasLine(text, "(Ripping file - a\\)b.eps) = flush"));
  EXPECT_TRUE(HasLine(text, "%%Title: book.IMP"));
}

// --- Ghostscript runs a whole sheet -------------------------------------------------

bool FindProgram(const std::string& name, std::string& path) {
  // Walks PATH in order, taking the first executable match; an empty PATH entry means the current
  // directory. When PATH is unset, /usr/bin:/bin is searched.
  const char* search = std::getenv("PATH");
  std::stringstream folders(search ? search : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) {
      path = candidate;
      return true;
    }
  }
  return false;
}

/// Runs the program with its output in `log`; the exit status, or -1.
int RunProgram(const std::vector<std::string>& args, const std::string& log) {
  // The argv pointers point into args, which must outlive the spawn. The const_cast only fits
  // posix_spawn's signature, and the null entry ends the list.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stdout is opened on the log (truncated), then stderr is made a copy of it, so both streams
  // land in one file in order. stdin is /dev/null so the child cannot wait for input.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a full path; FindProgram supplies one.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Spawn failure, waitpid failure and death by a signal all return −1 and are not distinguished.
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// composite sets CompCheck. proof and plate_colours map to ProofMode and a one-entry colour list.
struct GhostscriptCase {
  const char* name;
  int plate_selection;  // 0 film
  bool composite;
  bool proof;
  bool plate_colours;
};

void PrintTo(const GhostscriptCase& c, std::ostream* os) { *os << c.name; }

class GhostscriptSheetTest : public ::testing::TestWithParam<GhostscriptCase> {};

TEST_P(GhostscriptSheetTest, RunsWithoutError) {
  std::string gs;
  // gs is optional; without it, each case is reported as skipped instead of failed.
  if (!FindProgram("gs", gs)) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  const GhostscriptCase& c = GetParam();

  JobSettings settings = PlateSettings(c.plate_selection, c.proof);
  settings.SourcePath = "/work/tpl/book.IMP";
  settings.CompCheck = c.composite;
  settings.ScreenRuling = 150;
  settings.BlackAngle = 15;
  if (c.plate_colours) settings.PlateColours = {"15   Cyan"};
  // Film cases restore the film border and setter width, because PlateSettings replaces them with
  // plate values.
  if (c.plate_selection == 0) {
    settings.BorderOrGrip = 10;
    settings.SetterWidth = 1000;
  }
  RunState state = FilmRun();
  state.PlateMode = c.plate_selection > 0;
  // Parentheses in the title exercise string escaping in the prolog under a real interpreter.
  state.SignatureTitle = "book (1).imp ";
  FixedClock clock;
  // One context serves both items. The plate colour is set only when the colour list is.
  const PageSetupContext context{"6.0.0", &clock, c.plate_colours ? "Cyan" : "", ""};

  // A sheet of two items: one that closes its column with marks on both sides,
  // then the section's last item, whose name would end a string if unescaped.
  std::string job;
  const struct {
    double position;
    const char* name;
  } items[] = {{1, "page 1.eps"}, {3, "a)b (2).eps"}};
  for (const auto& item : items) {
    state.Item.position = item.position;
    state.PageFileName = item.name;
    job += PageSetupText(state, settings, DeviceSnippets{}, context);
    // A simple stroke stands in for page content between the setup and the trailer.
    job += "0 0 moveto 100 100 lineto stroke\r\n";
    job += PageTrailerText(state);
  }
  // The position-3 item must have ended the section before showpage.
  ASSERT_TRUE(state.SectionEnd);
  job += "showpage\r\n\r\n";
  // The screen the sheet left behind: angle, then ruling.
  job += "currentscreen pop == ==\r\n";

  TempDir dir;
  const std::string path = dir.File("sheet.imf");
  WriteFile(path, job);
  const std::string log = dir.File("gs.log");
  // -dSAFER limits file access, -dBATCH and -dNOPAUSE let gs exit after the file without
  // prompting, and a 20 dpi gray PNG keeps the output small.
  const int status = RunProgram({gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray",
                                 "-r20", "-sOutputFile=" + dir.File("sheet.png"), path},
                                log);
  const std::string output = ReadFile(log);
  EXPECT_EQ(status, 0) << output;
  // The log is checked in addition to the exit status, so any "Error" text from the interpreter
  // fails the case.
  EXPECT_EQ(output.find("Error"), std::string::npos) << output;
  // The "=" operator prints the string's contents, so the raw name here shows the escaped name
  // read back intact.
  EXPECT_NE(output.find("Ripping file - a)b (2).eps"), std::string::npos) << output;
  // The screen left behind is checked only for separation jobs: angle 15 and ruling 150, as
  // printed by "==".
  if (!c.composite) {
    EXPECT_NE(output.find("15.0\n150.0\n"), std::string::npos) << output;
  }
  EXPECT_TRUE(FileExists(dir.File("sheet.png")));
}

// Covers film and both plate kinds, composite and separation, and proof and non-proof, with
// colours in the separation cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, GhostscriptSheetTest,
    ::testing::Values(GhostscriptCase{"film_composite", 0, true, false, false},
                      GhostscriptCase{"film_separation", 0, false, false, true},
                      GhostscriptCase{"film_proof", 0, true, true, false},
                      GhostscriptCase{"custom_plate_composite", 1, true, false, false},
                      GhostscriptCase{"custom_plate_separation_proof", 1, false, true, true},
                      GhostscriptCase{"predefined_plate_separation", 3, false, false, true},
                      GhostscriptCase{"predefined_plate_composite_proof", 3, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace folvane
