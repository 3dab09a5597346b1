// Reading and writing .imp files: the header grammar of versions 5 and 6, round
// trips through the editor's save, the continuation lines of long name lists,
// refused and hostile files, and saving through the dialog.
#include "templates/template_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/paths.h"
#include "core/text.h"
#include "support/recording_operator.h"
#include "template_test_support.h"
#include "templates/layout.h"

namespace folvane {
namespace {

using testing::Fixture;
using testing::FixturePath;
using testing::RecordingOperator;
using testing::TempDir;
using testing::WriteBytes;

// Colour bar name given both to FormatTemplate and to settings.ColourBarName, so text formatted in
// memory and text written by WriteTemplate can be compared byte for byte in the round-trip tests.
constexpr const char* kBar = "colorbar.eps";

// Uses operator[] without a bounds check, so the index must name a position the template holds;
// the int-to-size_t cast keeps the test loops' int counters free of sign warnings.
TemplatePage& Page(Template& t, int index) { return t.Pages[static_cast<std::size_t>(index)]; }
// Reads the name kept in a section, not the page currently shown, so tests can check what each
// section stores apart from the loaded pages.
const std::string& NameIn(const Template& t, int section, int index) {
  return t.Sections[static_cast<std::size_t>(section)].PageNames[static_cast<std::size_t>(index)];
}

/// Reads a header from text, as the editor does (interactive).
Template ReadText(const std::string& text, RecordingOperator& op, bool interactive = true,
                  bool* ok = nullptr, int* version = nullptr) {
  TokenReader in = TokenReader::FromText(text);
  Template t;
  const bool read = ReadTemplateHeader(in, "test.imp", t, interactive, op, version);
  // The success flag is reported only when asked for; the Template is returned either way, so
  // tests can compare it with the defaults even after a refused read.
  if (ok != nullptr) *ok = read;
  return t;
}

/// What the editor writes after showing a Template it has read.
std::string SaveAgain(Template t) {
  // Same order as the round-trip test below: prepare the pages for editing, store them into
  // section 0, then format with kBar, so the result is what the editor would save.
  PrepareForEditing(t);
  StoreSection(t, 0);
  return FormatTemplate(t, kBar);
}

// WriteTemplateTest shows that NewTemplate, once stored, writes exactly this fixture, so these are
// the new-template values as read back with version 6 and no message.
TEST(ReadTemplate, ReadsTheNewTemplateExample) {
  RecordingOperator op;
  Template t;
  int version = 0;
  ASSERT_TRUE(ReadTemplate(FixturePath("new_default.imp"), t, true, op, &version));
  EXPECT_EQ(version, 6);
  EXPECT_TRUE(op.messages.empty());
  EXPECT_EQ(t.Tag, "Default");
  EXPECT_EQ(t.PageName, "mt");
  EXPECT_EQ(t.GripPos, kGripPosNone);
  EXPECT_EQ(t.NumShts, 1);
  EXPECT_EQ(t.Layout, kLayout4Up);
  EXPECT_EQ(t.NumPages, 4);
  EXPECT_DOUBLE_EQ(t.Depth, 297.0);
  EXPECT_DOUBLE_EQ(t.Width, 210.0);
  EXPECT_DOUBLE_EQ(t.MarginRight, 10.0);
  EXPECT_EQ(t.Sections[0].Tag, "Default");
  // Position 4 of section 0 holds the template's page name "mt", as plain positions do when read
  // interactively.
  EXPECT_EQ(NameIn(t, 0, 3), "mt");
}

// Section 0's values come back on the Template itself (tag, grip, page flags and names), while the
// other sections are seen only through Sections.
TEST(ReadTemplate, SectionsKeepTheirOwnTagsBarsGripsAndNames) {
  RecordingOperator op;
  Template t;
  ASSERT_TRUE(ReadTemplate(FixturePath("sections.imp"), t, true, op));
  ASSERT_EQ(t.NumShts, 3);
  EXPECT_EQ(t.Tag, "Front");
  EXPECT_EQ(t.GripPos, kGripPosBottom);
  EXPECT_TRUE(Page(t, 0).Custom);
  EXPECT_EQ(Page(t, 1).Name, "f2");
  const TemplateSection& back = t.Sections[1];
  EXPECT_EQ(back.Tag, "Back");
  EXPECT_TRUE(back.ColourTop);
  EXPECT_FALSE(back.ColourLeft);
  EXPECT_EQ(back.GripPos, kGripPosTop);
  EXPECT_EQ(back.PageNames[1], "b2");
  const TemplateSection& cover = t.Sections[2];
  EXPECT_EQ(cover.Tag, "Cover");
  EXPECT_TRUE(cover.ColourLeft);
  EXPECT_TRUE(cover.ColourRight);
  EXPECT_EQ(cover.GripPos, kGripPosLeft);
  EXPECT_EQ(cover.PageNames[0], "c1");
}

class RoundTrip : public ::testing::TestWithParam<const char*> {};

// Two checks: the read fixture written again through WriteTemplate gives the fixture's bytes, and
// that written file read back and saved through SaveAgain gives them too, so the disk path and the
// in-memory path agree.
TEST_P(RoundTrip, WriteReadWriteGivesTheSameBytes) {
  const std::string original = Fixture(GetParam());
  TempDir dir;
  RecordingOperator op;
  JobSettings settings;
  settings.ColourBarName = kBar;
  Template t;
  ASSERT_TRUE(ReadTemplate(FixturePath(GetParam()), t, true, op));
  PrepareForEditing(t);
  StoreSection(t, 0);
  const std::string path = dir.File("again.imp");
  // With a path given, no dialog is needed, so nullptr is passed; WriteTemplateTest shows a given
  // path never asks the dialog.
  ASSERT_TRUE(WriteTemplate(t, path, settings, op, nullptr));
  EXPECT_EQ(testing::ReadBytes(path), original);

  Template again;
  ASSERT_TRUE(ReadTemplate(path, again, true, op));
  EXPECT_EQ(SaveAgain(again), original);
  // The one recorder collects messages from both reads and the write; all of them must stay
  // silent.
  EXPECT_TRUE(op.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoundTrip,
    ::testing::Values("new_default.imp", "bars_landscape.imp", "bars_portrait.imp",
                      "gutter_bar_vertical.imp", "gutter_bar_horizontal.imp",
                      "gutter_bar_portrait_column.imp", "gutter_bar_portrait_row.imp",
                      "turned_row_landscape.imp", "turned_row_portrait.imp",
                      "unequal_gutters_portrait.imp", "five_custom.imp", "eleven_names.imp",
                      "sections.imp", "gutter_bar_three_rows.imp",
                      "gutter_bar_three_columns_portrait.imp", "bars_turned_portrait.imp"));

// Worked example: Width 210.26 is written as " 210.3 " in the header and as " 210.26 297.00 " in
// the body; the reader takes the header, so Width comes back 210.3 and MarginTop 7.04 comes back
// 7.0.
TEST(RoundTrip, HeaderRealsComeBackWithOneDecimalAndTheBodyKeepsTwo) {
  Template t = NewTemplate();
  t.Width = 210.26;
  t.MarginTop = 7.04;
  ApplyDefaults(t);
  StoreSection(t, 0);
  const std::string first = FormatTemplate(t, kBar);
  EXPECT_NE(first.find(" 210.3 "), std::string::npos);
  EXPECT_NE(first.find(" 210.26 297.00 "), std::string::npos);

  RecordingOperator op;
  Template read = ReadText(first, op);
  EXPECT_DOUBLE_EQ(read.Width, 210.3);
  EXPECT_DOUBLE_EQ(read.MarginTop, 7.0);
  // The first text still holds 210.26 in its body, so it cannot equal a re-save; stability is
  // checked from the second save on.
  const std::string second = SaveAgain(read);
  EXPECT_EQ(SaveAgain(ReadText(second, op)), second);
}

// Rows and columns typed in after a row was turned: the file's header and body
// agree, so reading it back and saving again writes the same upright pages.
TEST(RoundTrip, ARowTurnedBeforeTheGridChangedComesBackAsWritten) {
  Template t = NewTemplate();
  SetRowTurned(t, 1, true);
  SetGrid(t, 3, 2);
  StoreSection(t, 0);
  const std::string first = FormatTemplate(t, kBar);
  // The printed text is shown when the check fails, so the stray value can be found in it.
  EXPECT_EQ(first.find(" 180 "), std::string::npos) << first;

  RecordingOperator op;
  const Template read = ReadText(first, op);
  // Every one of the six positions of the 3 x 2 grid must read back upright, and the re-save must
  // equal the first text.
  for (int p = 0; p < 6; ++p) EXPECT_EQ(read.Pages[static_cast<std::size_t>(p)].Rotation, 0) << p;
  EXPECT_EQ(SaveAgain(read), first);
}

TEST(RoundTrip, NamesWithBlanksAndEmptyNamesComeBackWhole) {
  Template t = NewTemplate();
  Page(t, 0).Custom = true;
  Page(t, 0).Name = "front cover.eps";
  Page(t, 1).Custom = true;
  Page(t, 1).Name = "";
  t.Tag = "Outer Sheet";
  StoreSection(t, 0);
  const std::string text = FormatTemplate(t, kBar);
  // The empty custom name of position 1 ends its line as two quotes, so the name is still present
  // in the line.
  EXPECT_NE(text.find(" 0 \"\"\r\n"), std::string::npos) << "an empty name is two quotes";
  // The tag with a blank is written unquoted on the "% " line, followed by a number.
  EXPECT_NE(text.find("% Outer Sheet 1\r\n"), std::string::npos);

  RecordingOperator op;
  const Template read = ReadText(text, op);
  EXPECT_EQ(read.Pages[0].Name, "front cover.eps");
  EXPECT_EQ(read.Pages[1].Name, "");
  EXPECT_EQ(read.Tag, "Outer Sheet");
  // The names reach section 0 as well because StoreSection ran before formatting.
  EXPECT_EQ(NameIn(read, 0, 0), "front cover.eps");
  EXPECT_EQ(NameIn(read, 0, 1), "");
}

TEST(RoundTrip, CustomEntriesKeepTheirOwnValues) {
  Template t = NewTemplate();
  TemplatePage& p = Page(t, 2);
  p.Custom = true;
  p.ScaleX = 95.5;
  p.ScaleY = 101.0;
  p.Width = 148.0;
  p.Depth = 210.0;
  p.CropX = -1.5;
  p.CropY = 2.0;
  p.Rotation = 3;
  p.Name = "x.eps";
  StoreSection(t, 0);
  RecordingOperator op;
  const Template read = ReadText(FormatTemplate(t, kBar), op);
  const TemplatePage& q = read.Pages[2];
  EXPECT_TRUE(q.Custom);
  EXPECT_DOUBLE_EQ(q.ScaleX, 95.5);
  EXPECT_DOUBLE_EQ(q.ScaleY, 101.0);
  EXPECT_DOUBLE_EQ(q.Width, 148.0);
  EXPECT_DOUBLE_EQ(q.Depth, 210.0);
  EXPECT_DOUBLE_EQ(q.CropX, -1.5);
  EXPECT_DOUBLE_EQ(q.CropY, 2.0);
  EXPECT_EQ(q.Rotation, 3);
  EXPECT_EQ(q.Name, "x.eps");
  // The read marks this custom entry Differs; it has its own scale, size, crop and rotation.
  EXPECT_TRUE(q.Differs);
}

TEST(RoundTrip, TheLargestTemplateIsWrittenWholeAndReadBack) {
  // 12 x 16 positions, 24 sections, every name 60 characters: far more text than
  // a fixed 65,000-byte buffer holds.
  Template t = NewTemplate();
  // The largest grid gives kMaxPages positions; the read below asserts NumPages equals kMaxPages.
  SetGrid(t, kMaxRows, kMaxCols);
  SetSectionCount(t, kMaxSections);
  for (int s = 0; s < kMaxSections; ++s) {
    TemplateSection& section = t.Sections[static_cast<std::size_t>(s)];
    section.Tag = Format("Section %02d", s + 1);
    for (int p = 0; p < kMaxPages; ++p) {
      // Each name carries its section and position, so a name that lands in the wrong slot shows
      // where it came from.
      section.PageNames[static_cast<std::size_t>(p)] =
          Format("s%02d-p%03d-", s, p) + std::string(50, 'n');
    }
  }
  // Section 0's names are loaded into the visible pages before they are marked custom and stored
  // back.
  LoadSection(t, 0);
  // Worked example: turning row 12, the last row, shows up after reading as RowTurned[11] and as
  // Rotation 2 on the last position, kMaxPages - 1.
  SetRowTurned(t, 12, true);
  // Names of their own make the positions custom, as in the editor.
  for (TemplatePage& page : t.Pages) page.Custom = true;
  // One plain position carrying the template's page name is kept among the custom ones.
  Page(t, 0).Custom = false;
  Page(t, 0).Name = t.PageName;
  t.ColumnGutter[15] = 3.0;
  t.RowGutter[11] = 4.0;
  StoreSection(t, 0);

  TempDir dir;
  RecordingOperator op;
  JobSettings settings;
  const std::string path = dir.File("big.imp");
  ASSERT_TRUE(WriteTemplate(t, path, settings, op, nullptr));
  const std::string written = testing::ReadBytes(path);
  // More than 300,000 bytes, well past the buffer size named above.
  EXPECT_GT(written.size(), 300000u);

  Template read;
  ASSERT_TRUE(ReadTemplate(path, read, true, op));
  EXPECT_TRUE(op.messages.empty());
  EXPECT_EQ(read.NumShts, kMaxSections);
  EXPECT_EQ(read.NumPages, kMaxPages);
  for (int s = 0; s < kMaxSections; ++s) {
    EXPECT_EQ(read.Sections[static_cast<std::size_t>(s)].Tag,
              t.Sections[static_cast<std::size_t>(s)].Tag);
    for (int p = 0; p < kMaxPages; ++p) {
      ASSERT_EQ(NameIn(read, s, p), NameIn(t, s, p)) << "section " << s + 1 << " position " << p;
    }
  }
  EXPECT_DOUBLE_EQ(read.ColumnGutter[15], 3.0);
  EXPECT_TRUE(read.RowTurned[11]);
  EXPECT_EQ(read.Pages[kMaxPages - 1].Rotation, 2);
  // Saving the read-back template reproduces the written file exactly.
  EXPECT_EQ(SaveAgain(read), written);
}

/// A Template whose sections all have distinct names, tags, bars and grips.
Template DistinctSections(int rows, int cols, int sections) {
  Template t = NewTemplate();
  SetGrid(t, rows, cols);
  SetSectionCount(t, sections);
  for (int s = 0; s < sections; ++s) {
    TemplateSection& section = t.Sections[static_cast<std::size_t>(s)];
    section.Tag = Format("Tag%d", s + 1);
    section.ColourLeft = s % 2 == 1;
    section.ColourTop = s % 3 == 2;
    section.GripPos = s % 5;
    for (int p = 0; p < t.NumPages; ++p) {
      section.PageNames[static_cast<std::size_t>(p)] = Format("%d-%d.eps", s + 1, p + 1);
    }
  }
  // Section 0 is shown in the pages, which are then made custom so their names are written.
  LoadSection(t, 0);
  // Names of their own make the positions custom, as in the editor.
  for (int p = 0; p < t.NumPages; ++p) Page(t, p).Custom = true;
  return t;
}

// Compares tag, both bar flags, grip and every name per section; the ASSERT on names returns from
// this helper at the first mismatch, so a shifted list is reported once.
void ExpectSameSections(const Template& read, const Template& t) {
  ASSERT_EQ(read.NumShts, t.NumShts);
  for (int s = 0; s < t.NumShts; ++s) {
    const TemplateSection& a = read.Sections[static_cast<std::size_t>(s)];
    const TemplateSection& b = t.Sections[static_cast<std::size_t>(s)];
    EXPECT_EQ(a.Tag, b.Tag) << "section " << s + 1;
    EXPECT_EQ(a.ColourLeft, b.ColourLeft) << "section " << s + 1;
    EXPECT_EQ(a.ColourTop, b.ColourTop) << "section " << s + 1;
    EXPECT_EQ(a.GripPos, b.GripPos) << "section " << s + 1;
    for (int p = 0; p < t.NumPages; ++p) {
      ASSERT_EQ(NameIn(read, s, p), NameIn(t, s, p))
          << "section " << s + 1 << " position " << p + 1;
    }
  }
}

// A 12 x 11 grid gives 132 names per section, more than fit on one line, so continuation lines are
// written. Section 1's list ends with a line holding only "/ ", and section 2 starts on its own
// line with "Tag2".
TEST(ContinuationLine, TwoSectionsOf132NamesReadBackExactly) {
  const Template t = DistinctSections(12, 11, 2);
  const std::string text = FormatTemplate(t, kBar);
  EXPECT_NE(text.find("\"1-132.eps\"\r\n/ \r\n/ \"Tag2\""), std::string::npos)
      << "the name list ends with a continuation line holding only \"/ \"";
  RecordingOperator op;
  ExpectSameSections(ReadText(text, op), t);
  EXPECT_EQ(SaveAgain(ReadText(text, op)), text);
}

TEST(ContinuationLine, ElevenPositionsAndThreeSectionsReadBackExactly) {
  const Template t = DistinctSections(1, 11, 3);
  const std::string text = FormatTemplate(t, kBar);
  RecordingOperator op;
  ExpectSameSections(ReadText(text, op), t);
}

// Removes the blank after each lone "/": "at" points at "\r", so at + 3 is the blank. The search
// resumes at "at", where the shortened text no longer matches, so the loop moves on.
TEST(ContinuationLine, WithoutItsTrailingBlankStillReads) {
  const Template t = DistinctSections(1, 11, 3);
  std::string text = FormatTemplate(t, kBar);
  for (std::size_t at = text.find("\r\n/ \r\n"); at != std::string::npos;
       at = text.find("\r\n/ \r\n", at)) {
    text.erase(at + 3, 1);  // "/ " becomes "/"
  }
  RecordingOperator op;
  ExpectSameSections(ReadText(text, op), t);
}

// A version-5 header ends after the body entries, with no section lines, so every section gets
// defaults: empty tag, the template's bars, no gutter bar and no grip.
TEST(ReadTemplate, VersionFiveWithoutSectionData) {
  const std::string text =
      "VexoV5.0\r\n"
      "/ \"Old\" \"pg\" 1 0 1 2 2 4 2 2 2 2 297.0 210.0   0.0   0.0   0.0   0.0   0.0   0.0   0.0 "
      "100.0 100.0  12.0  12.0  12.0  12.0   0.0   3.0   0.0   0.0 0 1\r\n"
      "/  0 1 0 0 100.0 100.0 210.0 297.0   0.0   0.0 1 \"cover.eps\"\r\n"
      "% Old 1\r\n"
      " 1250 420.00 \r\n";
  RecordingOperator op;
  int version = 0;
  bool ok = false;
  const Template t = ReadText(text, op, true, &ok, &version);
  EXPECT_TRUE(ok);
  EXPECT_EQ(version, 5);
  EXPECT_EQ(t.Tag, "Old");
  EXPECT_EQ(t.PageName, "pg");
  EXPECT_TRUE(t.ColourLeft);
  EXPECT_FALSE(t.ColourRight);
  EXPECT_TRUE(t.ColourTop);
  EXPECT_EQ(t.NumShts, 2);
  EXPECT_DOUBLE_EQ(t.MarginLeft, 12.0);
  EXPECT_DOUBLE_EQ(t.ColumnGutter[1], 3.0);
  // Worked example: in this 2 x 2 grid the second row holds positions 2 and 3, so RowTurned[1]
  // gives both of them Rotation 2.
  EXPECT_TRUE(t.RowTurned[1]);
  EXPECT_EQ(t.Pages[2].Rotation, 2);
  EXPECT_EQ(t.Pages[3].Rotation, 2);
  // Position 1 is the one custom entry, with Rotation 1 and name "cover.eps".
  EXPECT_TRUE(t.Pages[1].Custom);
  EXPECT_EQ(t.Pages[1].Rotation, 1);
  EXPECT_EQ(t.Pages[1].Name, "cover.eps");
  for (int s = 0; s < 2; ++s) {
    const TemplateSection& section = t.Sections[static_cast<std::size_t>(s)];
    EXPECT_EQ(section.Tag, "");
    EXPECT_TRUE(section.ColourLeft);
    EXPECT_TRUE(section.ColourTop);
    EXPECT_FALSE(section.ColourGutter);
    EXPECT_EQ(section.GutterBarInRow, 0);
    EXPECT_EQ(section.GutterBarIndex, 0);
    EXPECT_EQ(section.GripPos, kGripPosNone);
  }
  // Section 2 has no source of names, so it stays empty.
  EXPECT_EQ(NameIn(t, 1, 0), "");
  // Section 1 takes the positions' names: the entry's and the default "mt".
  EXPECT_EQ(NameIn(t, 0, 0), "mt");
  EXPECT_EQ(NameIn(t, 0, 1), "cover.eps");
}

// Version 5 with section lines: tags and names are read, but section 0's names are replaced by
// those of the positions, and grips stay at none.
TEST(ReadTemplate, VersionFiveWithSectionData) {
  const std::string text =
      "VexoV5.0\r\n"
      "/ \"Old\" \"mt\" 0 0 0 2 0 2 1 2 1 2 297.0 210.0 0 0 0 0 0 0 0 100 100 10 10 10 10 0 0 0 "
      "0\r\n"
      "/  0 0\r\n"
      "/ \"A\" \"a1\" \"a2\" \"B\" \"b1\" \"b2\"\r\n";
  RecordingOperator op;
  const Template t = ReadText(text, op);
  EXPECT_EQ(t.Sections[0].Tag, "A");
  EXPECT_EQ(t.Sections[1].Tag, "B");
  EXPECT_EQ(NameIn(t, 1, 0), "b1");
  EXPECT_EQ(NameIn(t, 1, 1), "b2");
  EXPECT_EQ(NameIn(t, 0, 0), "mt") << "replaced by the positions' names";
  EXPECT_EQ(t.Sections[1].GripPos, kGripPosNone);
}

// Body text alone, empty text, an unknown version magic and a header without magic are all
// accepted as version 4, silently, and leave the reading defaults untouched.
TEST(ReadTemplate, NoMagicKeepsTheDefaultsWithoutAMessage) {
  for (const char* text :
       {"% Default 1\r\n  902 297.00\r\n", "", "VexoV7.0\r\n/ \"x\"", "/ \"x\""}) {
    RecordingOperator op;
    bool ok = false;
    int version = 0;
    const Template t = ReadText(text, op, true, &ok, &version);
    EXPECT_TRUE(ok) << text;
    EXPECT_EQ(version, 4) << text;
    EXPECT_TRUE(op.messages.empty()) << text;
    EXPECT_EQ(t, ReadingDefaults(true)) << text;
  }
}

// The defaults carry the new template's tag, layout and "mt" names, but section 0's tag stays
// empty; when not interactive, page names stay empty.
TEST(ReadTemplate, ReadingDefaultsAreTheNewTemplateValues) {
  const Template t = ReadingDefaults(true);
  EXPECT_EQ(t.Tag, "Default");
  EXPECT_EQ(t.Layout, kLayout4Up);
  EXPECT_EQ(t.NumPages, 4);
  EXPECT_EQ(t.Pages[0].Name, "mt");
  EXPECT_EQ(NameIn(t, 0, 0), "mt");
  EXPECT_EQ(t.Sections[0].Tag, "");
  EXPECT_EQ(ReadingDefaults(false).Pages[0].Name, "");
}

// Not interactive: custom positions keep their own names ("#1", "#5") and plain ones stay empty;
// the interactive read into the same Template fills plain positions with "mt".
TEST(ReadTemplate, NotInteractiveLeavesTheNamesOfPlainPositionsEmpty) {
  RecordingOperator op;
  Template t;
  ASSERT_TRUE(ReadTemplate(FixturePath("five_custom.imp"), t, false, op));
  EXPECT_EQ(t.Pages[0].Name, "#1");
  EXPECT_EQ(t.Pages[3].Name, "");
  EXPECT_EQ(NameIn(t, 0, 3), "");
  EXPECT_EQ(NameIn(t, 0, 4), "#5");
  ASSERT_TRUE(ReadTemplate(FixturePath("five_custom.imp"), t, true, op));
  EXPECT_EQ(t.Pages[3].Name, "mt");
  EXPECT_EQ(NameIn(t, 0, 3), "mt");
}

// The file's page count of 3 is kept as read; PrepareForEditing then rebuilds the 2 x 2 grid with
// four positions and names the added one "mt".
TEST(ReadTemplate, PageCountOfTheFileIsReadThenTheGridIsRebuilt) {
  // Three page positions for a 2 x 2 grid: three flags, three names.
  const std::string text =
      "VexoV6.0\r\n"
      "/ \"T\" \"mt\" 0 0 0 0 0 0 4 1 2 3 2 2 2 2 297.0 210.0 0 0 0 0 0 0 0 100 100 10 10 10 10 "
      "0 0 0 0 0 0\r\n"
      "/  0 0 1 100 100 210 297 0 0 0 \"c\"\r\n"
      "/ \"T\" 0 0 0 0 0 0 4 \"n1\" \"n2\" \"c\"\r\n";
  RecordingOperator op;
  Template t = ReadText(text, op);
  EXPECT_EQ(t.NumPages, 3);
  EXPECT_TRUE(t.Pages[2].Custom);
  EXPECT_EQ(t.Pages[2].Name, "c");
  PrepareForEditing(t);
  EXPECT_EQ(t.NumPages, 4);
  EXPECT_EQ(t.Pages[3].Name, "mt");
}

// counts is spliced into an otherwise valid header; what and value are the word and number the
// message quotes, and most is the limit it names.
struct LimitCase {
  const char* counts;  ///< NumShts Layout NumPages NumRows NumCols
  const char* what;
  int value;
  int most;
};

class CountLimits : public ::testing::TestWithParam<LimitCase> {};

// A refused count leaves the Template at the reading defaults and gives exactly one error message,
// which names the file, the count as given and the limit.
TEST_P(CountLimits, AreRefusedWithAMessageAndTheDefaultsStay) {
  const LimitCase c = GetParam();
  const std::string text = std::string("VexoV6.0\r\n/ \"Big\" \"xx\" 1 1 1 0 0 0 2 ") + c.counts +
                           " 2 2 100.0 50.0 0 0 0 0 0 0 0 100 100 1 1 1 1 0 0\r\n/  0 0 0 0\r\n";
  TempDir dir;
  const std::string path = dir.File("big.imp");
  WriteBytes(path, text);
  RecordingOperator op;
  Template t;
  EXPECT_FALSE(ReadTemplate(path, t, true, op));
  EXPECT_EQ(t, ReadingDefaults(true));
  ASSERT_EQ(op.messages.size(), 1u);
  const Message& m = op.messages[0];
  EXPECT_EQ(m.text, Format("%s\r\nThe file gives %d %s; a Template has at most %d. The Template "
                           "is not read.",
                           path.c_str(), c.value, c.what, c.most));
  EXPECT_EQ(m.title, "ERROR - Reading Template");
  EXPECT_EQ(m.icon, Icon::Error);
  EXPECT_EQ(m.buttons, Buttons::Ok);
}

// Each limit is tried one past its maximum, and rows, columns and sections are also tried with a
// negative count or INT_MAX; the message quotes the number as written.
INSTANTIATE_TEST_SUITE_P(Counts, CountLimits,
                         ::testing::Values(LimitCase{"1 5 4 13 2", "rows", 13, 12},
                                           LimitCase{"1 5 4 2 17", "columns", 17, 16},
                                           LimitCase{"25 5 4 2 2", "sections", 25, 24},
                                           LimitCase{"1 5 193 2 2", "page positions", 193, 192},
                                           LimitCase{"1 5 4 -1 2", "rows", -1, 12},
                                           LimitCase{"1 5 4 2 2147483647", "columns", 2147483647,
                                                     16},
                                           LimitCase{"-7 5 4 2 2", "sections", -7, 24}));

// Exactly 24 sections, 192 positions, 12 rows and 16 columns are accepted even though the header
// stops after the margins and no body follows.
TEST(ReadTemplate, CountsAtTheLimitsAreRead) {
  const std::string text =
      "VexoV6.0\r\n/ \"Big\" \"xx\" 0 0 0 0 0 0 4 24 5 192 12 16 12 16 297 210 0 0 0 0 0 0 0 100 "
      "100 1 1 1 1\r\n";
  RecordingOperator op;
  bool ok = false;
  const Template t = ReadText(text, op, true, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(op.messages.empty());
  EXPECT_EQ(t.NumShts, 24);
  EXPECT_EQ(t.NumPages, 192);
}

// Texts of 10,000 characters are cut to the tag, page-name and name limits, and the cut template
// saves to a text that re-reads unchanged.
TEST(ReadTemplate, TextsBeyondTheFormatAreCutToItsLimits) {
  const std::string tag(10000, 't');
  const std::string page_name(10000, 'p');
  const std::string name(10000, 'n');
  const std::string text = "VexoV6.0\r\n/ \"" + tag + "\" \"" + page_name +
                           "\" 0 0 0 0 0 0 4 1 0 2 1 2 1 2 297 210 0 0 0 0 0 0 0 100 100 10 10 10 "
                           "10 0 0 0 0\r\n/  1 0 100 100 210 297 0 0 0 \"" +
                           name + "\"\r\n/ \"" + tag + "\" 0 0 0 0 0 0 4 \"" + name + "\" \"" +
                           name + "\"\r\n";
  RecordingOperator op;
  const Template t = ReadText(text, op);
  EXPECT_EQ(t.Tag, tag.substr(0, kMaxTagLength));
  EXPECT_EQ(t.PageName, page_name.substr(0, kMaxPageNameLength));
  EXPECT_EQ(t.Pages[0].Name, name.substr(0, kMaxNameLength));
  EXPECT_EQ(t.Sections[0].Tag, tag.substr(0, kMaxTagLength));
  EXPECT_EQ(NameIn(t, 0, 0), name.substr(0, kMaxNameLength));
  const std::string saved = SaveAgain(t);
  EXPECT_EQ(SaveAgain(ReadText(saved, op)), saved);
}

class Truncated : public ::testing::TestWithParam<const char*> {};

// Every prefix of the fixture, down to empty, reads successfully and silently; once the prefix
// passes the end of the header ("\r\n%"), the result must equal the whole file's, so nothing after
// it is needed.
TEST_P(Truncated, AtEveryByteKeepsWhatWasReadAndNeverComplains) {
  const std::string whole = Fixture(GetParam());
  RecordingOperator op;
  const Template complete = ReadText(whole, op);
  const std::size_t header_end = whole.find("\r\n%");
  ASSERT_NE(header_end, std::string::npos);
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    bool ok = false;
    const Template t = ReadText(whole.substr(0, length), op, true, &ok);
    ASSERT_TRUE(ok) << length;
    if (length > header_end) {
      ASSERT_EQ(t, complete) << length;
    }
  }
  EXPECT_TRUE(op.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Truncated,
                         ::testing::Values("sections.imp", "five_custom.imp", "eleven_names.imp"));

TEST(Truncated, AfterTheTemplateLineTheValuesReadSoFarStay) {
  const std::string whole = Fixture("sections.imp");
  // Adding 2 keeps the CRLF ending the template line, so the cut falls just before the first body
  // entry.
  const std::string cut = whole.substr(0, whole.find("\r\n/  1 1") + 2);
  RecordingOperator op;
  const Template t = ReadText(cut, op);
  EXPECT_EQ(t.Tag, "Front");
  EXPECT_EQ(t.NumShts, 3);
  EXPECT_EQ(t.Layout, kLayout2Up);
  EXPECT_FALSE(t.Pages[0].Custom);
  // The header's values stay, but no position is custom and section 2 keeps its empty default tag.
  EXPECT_EQ(t.Sections[1].Tag, "");
}

// Forty seeds of 4,096 random bytes, alone and after a magic line or a partial header; every
// result must survive PrepareForEditing, StoreSection and formatting, and the saved text always
// starts with the version-6 magic line.
TEST(Hostile, RandomBytesNeverCrashTheReader) {
  RecordingOperator op;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const std::string noise = testing::RandomBytes(seed, 4096);
    for (const std::string& text :
         {noise, "VexoV6.0\r\n/ " + noise, "VexoV5.0\r\n/ " + noise,
          "VexoV6.0\r\n/ \"a\" \"b\" 0 0 0 0 0 0 4 2 5 8 2 4 2 4 " + noise}) {
      Template t = ReadText(text, op);
      PrepareForEditing(t);
      StoreSection(t, 0);
      const std::string saved = FormatTemplate(t, kBar);
      EXPECT_EQ(saved.rfind("VexoV6.0\r\n", 0), 0u);
    }
  }
}

// 100,000 random bytes lack the magic, so the read succeeds as version 4 with the defaults.
TEST(Hostile, ARandomFileOnDiskIsReadAsNoTemplate) {
  TempDir dir;
  const std::string path = dir.File("noise.imp");
  WriteBytes(path, testing::RandomBytes(7, 100000));
  RecordingOperator op;
  Template t;
  int version = 0;
  EXPECT_TRUE(ReadTemplate(path, t, true, op, &version));
  EXPECT_EQ(version, 4);
  EXPECT_EQ(t, ReadingDefaults(true));
}

// Even the changed tag is replaced: a file that cannot be opened resets the Template to the
// reading defaults and gives one message with exactly this title, icon and button.
TEST(ReadTemplate, AFileThatCannotBeOpenedIsReported) {
  TempDir dir;
  const std::string path = dir.File("missing.imp");
  RecordingOperator op;
  Template t = NewTemplate();
  t.Tag = "changed";
  EXPECT_FALSE(ReadTemplate(path, t, true, op));
  EXPECT_EQ(t, ReadingDefaults(true));
  ASSERT_EQ(op.messages.size(), 1u);
  EXPECT_EQ(op.messages[0],
            (Message{"ERROR - Opening File - " + path, "ERROR", Icon::Error, Buttons::Ok}));
}

class WriteTemplateTest : public ::testing::Test {
 protected:
  // Each test starts from a new template stored into section 0, which writes the new_default
  // fixture.
  WriteTemplateTest() {
    t_ = NewTemplate();
    StoreSection(t_, 0);
    settings_.ColourBarName = kBar;
  }
  TempDir dir_;
  Template t_;
  JobSettings settings_;
  RecordingOperator op_;
  testing::ScriptedSaveDialog dialog_;
};

// An empty path asks the dialog once, with folder and file name taken from SourcePath; the chosen
// file becomes SourcePath and holds the fixture's bytes.
TEST_F(WriteTemplateTest, WithoutAPathAsksTheSaveDialogAndTakesItsFile) {
  settings_.SourcePath = dir_.File("book.imp");
  dialog_.answer = dir_.File("chosen.imp");
  ASSERT_TRUE(WriteTemplate(t_, "", settings_, op_, &dialog_));
  ASSERT_EQ(dialog_.requests.size(), 1u);
  const SaveDialogRequest& r = dialog_.requests[0];
  EXPECT_EQ(r.folder, dir_.path());
  EXPECT_EQ(r.file_name, "book.imp");
  EXPECT_EQ(r.default_extension, ".imp");
  EXPECT_EQ(r.filter, "Folvane Files|*.imp|All Files|*.*");
  EXPECT_TRUE(r.confirm_overwrite);
  EXPECT_EQ(settings_.SourcePath, dir_.File("chosen.imp"));
  EXPECT_EQ(testing::ReadBytes(dir_.File("chosen.imp")), Fixture("new_default.imp"));
  EXPECT_TRUE(op_.messages.empty());
}

// A cancelled dialog, or no dialog at all with an empty path, writes nothing, keeps SourcePath and
// reports nothing.
TEST_F(WriteTemplateTest, CancellingTheDialogWritesNothing) {
  settings_.SourcePath = "book.imp";
  dialog_.cancel = true;
  EXPECT_FALSE(WriteTemplate(t_, "", settings_, op_, &dialog_));
  EXPECT_FALSE(WriteTemplate(t_, "", settings_, op_, nullptr));
  EXPECT_EQ(settings_.SourcePath, "book.imp");
  EXPECT_TRUE(dir_.Names().empty());
  EXPECT_TRUE(op_.messages.empty());
}

// A given path skips the dialog and leaves SourcePath as it was.
TEST_F(WriteTemplateTest, AGivenPathIsWrittenAndSourcePathStays) {
  settings_.SourcePath = "/somewhere/book.imp";
  const std::string path = dir_.File("~Vexo001.tmp");
  ASSERT_TRUE(WriteTemplate(t_, path, settings_, op_, &dialog_));
  EXPECT_TRUE(dialog_.requests.empty());
  EXPECT_EQ(settings_.SourcePath, "/somewhere/book.imp");
  EXPECT_EQ(testing::ReadBytes(path), Fixture("new_default.imp"));
}

TEST_F(WriteTemplateTest, ReplacesAnOldFileAndLeavesNoTemporaryFile) {
  const std::string path = dir_.File("t.imp");
  WriteBytes(path, "old contents");
  ASSERT_TRUE(WriteTemplate(t_, path, settings_, op_, nullptr));
  EXPECT_EQ(testing::ReadBytes(path), Fixture("new_default.imp"));
  // Only t.imp remains in the folder after the old contents are replaced.
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"t.imp"});
}

TEST_F(WriteTemplateTest, AFileThatCannotBeCreatedIsReportedWithItsName) {
  const std::string path = dir_.File("no-such-folder/t.imp");
  EXPECT_FALSE(WriteTemplate(t_, path, settings_, op_, nullptr));
  ASSERT_EQ(op_.messages.size(), 1u);
  const Message& m = op_.messages[0];
  // The message starts with the path and CRLF, and carries the system error code.
  EXPECT_EQ(m.text.rfind(path + "\r\n", 0), 0u) << m.text;
  EXPECT_NE(m.text.find("(ErrorCode: "), std::string::npos) << m.text;
  EXPECT_EQ(m.title, "ERROR - Saving Template");
  EXPECT_EQ(m.icon, Icon::Error);
}

TEST_F(WriteTemplateTest, AHeldFileIsNotReplaced) {
  const std::string path = dir_.File("held.imp");
  WriteBytes(path, "kept");
  // The file is held before the write; the write fails and the old contents stay.
  ASSERT_TRUE(SetHeld(path, true));
  EXPECT_FALSE(WriteTemplate(t_, path, settings_, op_, nullptr));
  EXPECT_EQ(testing::ReadBytes(path), "kept");
  ASSERT_EQ(op_.messages.size(), 1u);
  EXPECT_EQ(op_.messages[0].text.rfind(path + "\r\n", 0), 0u);
  // The hold is cleared again before the test ends.
  SetHeld(path, false);
}

}  // namespace
}  // namespace folvane
