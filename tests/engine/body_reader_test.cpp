// The engine's reading of a Template body: version, sheet lines, item lines, the
// imposition-depth pre-pass, and the run log that only an interactive run gets.
#include "engine/body_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/recording_operator.h"

namespace folvane {
namespace {

using testing::RecordingRunLog;

// Reads a whole fixture in binary mode so the CR LF line ends reach the reader untouched.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(FOLVANE_FIXTURES) + "/templates/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A body reader over text, with its own state and log.
struct Reading {
  // in, state and log are declared before body, so they already exist when BodyReader is built
  // over them. Interactive is set afterwards on the same state object that body was given.
  explicit Reading(std::string text, bool interactive = false)
      : in(TokenReader::FromText(std::move(text))), body(in, state, log) {
    state.Interactive = interactive;
  }
  // Reads one token from the reader that body also uses, to show where BodyReader left off.
  std::string Next() {
    std::string token;
    in.ReadToken(token);
    return token;
  }

  TokenReader in;
  RunState state;
  RecordingRunLog log;
  BodyReader body;
};

// Only the exact-case magic "VexoV<n>.0" sets the version to n. Its offset is 10, and the token
// after it is handed back. Any other start means version 4, with the first token handed back at
// offset 0. An empty input gives an empty token, replacing the "stale" text.
TEST(ReadVersion, MagicSetsTheVersionAndTheNextTokenIsHanded) {
  struct Case {
    const char* text;
    int version;
    const char* token;
    std::uint64_t offset;
  };
  const Case cases[] = {{"VexoV6.0\r\n/ \"Default\"", 6, "/", 10},
                        {"VexoV5.0\r\n% Old 1\r\n", 5, "%", 10},
                        {"% Default 1\r\n", 4, "%", 0},
                        {"  902 297.00\r\n", 4, "902", 0},
                        {"vexov6.0\r\n/", 4, "vexov6.0", 0},
                        {"", 4, "", 0}};
  for (const Case& c : cases) {
    Reading r(c.text);
    std::string token = "stale";
    r.body.ReadVersion(token);
    EXPECT_EQ(r.state.TemplateVersion, c.version) << c.text;
    EXPECT_EQ(token, c.token) << c.text;
    EXPECT_EQ(r.body.LastTokenOffset(), c.offset) << c.text;
  }
}

// In version 6, a "/" after width and height brings grip code, short side and long side. The
// colour name and the angle are skipped up to the backslash, so the next token is the "0" of the
// following line.
TEST(ReadSheetLine, VersionSixSkipsColourAndAngleUpToTheBackslash) {
  Reading r("  850 297.00 / 1   297 440.00 \"Pantone 185\" 15 \\\r\n0 100");
  r.state.TemplateVersion = 6;
  r.body.ReadSheetLine(r.Next());
  EXPECT_DOUBLE_EQ(r.state.SheetLineWidth, 850.0);
  EXPECT_DOUBLE_EQ(r.state.SheetLineHeight, 297.0);
  EXPECT_EQ(r.state.GripCode, 1);
  EXPECT_DOUBLE_EQ(r.state.ShortSide, 297.0);
  EXPECT_DOUBLE_EQ(r.state.LongSide, 440.0);
  EXPECT_EQ(r.Next(), "0");
}

// With no "/" extension GripCode keeps its old 7, and the "1" that starts the next line is left
// unread.
TEST(ReadSheetLine, VersionSixWithoutExtensionLeavesTheNextToken) {
  Reading r("  902 297.00\r\n1 100.00");
  r.state.TemplateVersion = 6;
  r.state.GripCode = 7;
  r.body.ReadSheetLine(r.Next());
  EXPECT_DOUBLE_EQ(r.state.SheetLineHeight, 297.0);
  EXPECT_EQ(r.state.GripCode, 7);
  EXPECT_EQ(r.Next(), "1");
}

// Versions 4 and 5 take only width and height. The "/" stays as the next token, and GripCode keeps
// its initial 0.
TEST(ReadSheetLine, VersionsFiveAndFourTakeOnlyTwoValues) {
  for (int version : {4, 5}) {
    Reading r("  902 297.00 / 1 317 440.00 \\\r\n");
    r.state.TemplateVersion = version;
    r.body.ReadSheetLine(r.Next());
    EXPECT_DOUBLE_EQ(r.state.SheetLineWidth, 902.0);
    EXPECT_DOUBLE_EQ(r.state.SheetLineHeight, 297.0);
    EXPECT_EQ(r.state.GripCode, 0);
    EXPECT_EQ(r.Next(), "/") << version;
  }
}

// With no backslash, skipping the colour and angle runs to the end of the input; the grip code
// read before that is kept.
TEST(ReadSheetLine, AnExtensionWithoutBackslashStopsAtTheEnd) {
  Reading r("  902 297.00 / 1 317 440.00 \"Red\" 15");
  r.state.TemplateVersion = 6;
  r.body.ReadSheetLine(r.Next());
  EXPECT_TRUE(r.in.AtEnd());
  EXPECT_EQ(r.state.GripCode, 1);
}

// has_scale decides whether the line is read as 14 tokens, with a scale pair, or as 12. item is
// the TemplateItem expected in RunState.
struct RecordCase {
  const char* what;
  bool has_scale;
  const char* line;
  TemplateItem item;
  const char* page_file;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.what; }

class ReadPageRecordTest : public ::testing::TestWithParam<RecordCase> {};

// PageNumber rises by one, from 4 to 5. SectionEnd is set exactly when the item's position is 3. A
// second call has no line left and returns false.
TEST_P(ReadPageRecordTest, ReadsTheFieldsOfOneItemLine) {
  const RecordCase& c = GetParam();
  Reading r(std::string(c.line) + "\r\n");
  r.state.HasScale = c.has_scale;
  r.state.PageNumber = 4;
  ASSERT_TRUE(r.body.ReadPageRecord());
  EXPECT_EQ(r.state.Item, c.item);
  EXPECT_EQ(r.state.PageFile, c.page_file);
  EXPECT_EQ(r.state.PageNumber, 5);
  EXPECT_EQ(r.state.SectionEnd, c.item.position == 3.0);
  EXPECT_FALSE(r.body.ReadPageRecord()) << "nothing after the line";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadPageRecordTest,
    ::testing::Values(
        RecordCase{"14 tokens with the scale pair",
                   true,
                   "0 95.00 101.50 210.00 297.00  1.00  2.00 090 210.00 10.00  0.00 10.00  0.00 "
                   "\"front page.eps\"",
                   {0, 95.0, 101.5, 210, 297, 1, 2, 90, 210, 10, 0, 10, 0},
                   "front page.eps"},
        RecordCase{"12 tokens without it",
                   false,
                   "3 210.00 297.00  0.00  0.00 -90 000.00  0.00 10.00  0.00 10.00 \"mt\"",
                   {3, 100, 100, 210, 297, 0, 0, -90, 0, 0, 10, 0, 10},
                   "mt"},
        RecordCase{"a colour bar with its bare name",
                   true,
                   "1 100.00 100.00 302.00  10.00  0.00  7.00 -90 000.00  0.00  0.00  0.00  0.00 "
                   "colorbar.eps",
                   {1, 100, 100, 302, 10, 0, 7, -90, 0, 0, 0, 0, 0},
                   "colorbar.eps"},
        RecordCase{"merged form of reals without decimals",
                   true,
                   "1 100.00 100.00 210.00 297.00  0.00  0.00  90 000.00 10.00  0.00  0.00 10.00 "
                   "\"p1.eps\"",
                   {1, 100, 100, 210, 297, 0, 0, 90, 0, 10, 0, 0, 10},
                   "p1.eps"}));

// Lines starting with "/" are skipped whole and set HasScale, so the following item is read as a
// 14-token line with fwidth 1.
TEST(ReadPageRecord, HeaderLinesSetHasScaleAndAreSkipped) {
  Reading r("/ \"Default\" \"mt\" 0 0\r\n/  0 0\r\n1 100.00 100.00 1 2 3 4 0 5 6 7 8 9 \"a\"\r\n");
  ASSERT_TRUE(r.body.ReadPageRecord());
  EXPECT_TRUE(r.state.HasScale);
  EXPECT_DOUBLE_EQ(r.state.Item.fwidth, 1.0);
  EXPECT_EQ(r.state.PageFile, "a");
}

// The text after "%" becomes "Signature Named " plus the section name, and an interactive run logs
// it. The page log counts from 1. SectionEnd comes from the item's position 3.
TEST(ReadPageRecord, ASectionLineBecomesTheSignatureTitle) {
  Reading r("% Default 1\r\n3 210 297 0 0 0 0 0 0 0 0 \"mt\"\r\n", true);
  ASSERT_TRUE(r.body.ReadPageRecord());
  EXPECT_EQ(r.state.SignatureTitle, "Signature Named Default 1");
  EXPECT_TRUE(r.state.SectionEnd);
  EXPECT_EQ(r.log.lines, (std::vector<std::string>{"Signature Named Default 1",
                                                   "Loading Parameters - Page: 1"}));
}

// Nothing is logged unless Interactive is set. Then the page line is logged, and with a scale pair
// so is "Scale 95 100", whose values are printed without decimals.
TEST(ReadPageRecord, LogsOnlyWhileInteractive) {
  const std::string text = "0 95 100 210 297 0 0 0 0 0 0 0 0 \"mt\"\r\n";
  Reading quiet(text, false);
  quiet.state.HasScale = true;
  ASSERT_TRUE(quiet.body.ReadPageRecord());
  EXPECT_TRUE(quiet.log.lines.empty());

  Reading loud(text, true);
  loud.state.HasScale = true;
  ASSERT_TRUE(loud.body.ReadPageRecord());
  EXPECT_EQ(loud.log.lines,
            (std::vector<std::string>{"Loading Parameters - Page: 1", "Scale 95 100"}));
}

// Every prefix that stops before the file name's separating blank gives no item. The whole line
// parses even without a line end, because end of input ends its last token.
TEST(ReadPageRecord, ALineCutShortIsNoItem) {
  const std::string line =
      "1 100.00 100.00 210.00 297.00  0.00  0.00 000 000.00 10.00  0.00 10.00 10.00 \"mt\"";
  for (std::size_t length = 0; length < line.rfind(' '); ++length) {
    Reading r(line.substr(0, length));
    r.state.HasScale = true;
    EXPECT_FALSE(r.body.ReadPageRecord()) << line.substr(0, length);
  }
  Reading whole(line);  // the last line of a file without its line end
  whole.state.HasScale = true;
  EXPECT_TRUE(whole.body.ReadPageRecord());
  EXPECT_EQ(whole.state.PageFile, "mt");
}

// Fields that are not numbers read as 0 rather than rejecting the line.
TEST(ReadPageRecord, NotANumberReadsAsZero) {
  Reading r("x y z a b c d e f g h i j \"n\"\r\n");
  r.state.HasScale = true;
  ASSERT_TRUE(r.body.ReadPageRecord());
  EXPECT_EQ(r.state.Item, (TemplateItem{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Starting from the section line at offset, the two columns end with pages at angle 90: 10 + 0 +
// 297 and 0 + 10 + 297 give 614. Afterwards the position returns to offset, so the next token is
// "%" again, and PageNumber is back to 0.
TEST(ComputeImpositionDepth, SumsTheColumnsOfTheNewTemplateExample) {
  const std::string text = Fixture("new_default.imp");
  Reading r(text, true);
  r.state.SectionCount = 1;
  const std::uint64_t offset = text.find("% Default 1");
  r.state.TemplateVersion = 6;
  ASSERT_TRUE(r.body.ComputeImpositionDepth(offset));
  // Each column closes with a page at angle 90: 10 + 0 + 297 and 0 + 10 + 297.
  EXPECT_DOUBLE_EQ(r.state.ImpositionDepth, 614.0);
  EXPECT_TRUE(r.state.SectionEnd);
  EXPECT_TRUE(r.state.HasScale);
  EXPECT_EQ(r.state.PageNumber, 0);
  EXPECT_EQ(r.body.Position(), offset);
  EXPECT_EQ(r.log.lines, std::vector<std::string>{"Total Sections = 1"});
  EXPECT_EQ(r.Next(), "%");
}

// Position 0 continues a column; positions 1 and 3 close it. A closing item adds its two margin
// fields plus its width at 0 or 180, or plus its height at 90 or -90. At 45 it adds nothing.
// Summing stops at the position-3 item, so "f" is never read.
TEST(ComputeImpositionDepth, OnlyColumnEndsAtRightAnglesCount) {
  const std::string text =
      "% T 1\r\n"
      "  902 297.00 / 0   317 440.00 \"Cyan\" 15 \\\r\n"
      "0 100 100 210 297 0 0 000 297 10 0 10 0 \"a\"\r\n"  // continues the column
      "1 100 100 210 297 0 0 180 000 10 0 0 10 \"b\"\r\n"  // 10 + 0 + 210
      "1 100 100 210 297 0 0 045 000 10 0 0 10 \"c\"\r\n"  // closes, adds nothing
      "1 100 100 210 297 0 0 -90 000 1 2 0 10 \"d\"\r\n"   // 1 + 2 + 297
      "3 100 100 210 297 0 0 090 000 0 10 0 10 \"e\"\r\n"  // 0 + 10 + 297
      "1 100 100 210 297 0 0 000 000 5 5 0 10 \"f\"\r\n";  // the next section
  Reading r(text);
  r.state.TemplateVersion = 6;
  ASSERT_TRUE(r.body.ComputeImpositionDepth(0));
  EXPECT_DOUBLE_EQ(r.state.ImpositionDepth, 220.0 + 300.0 + 307.0);
  EXPECT_EQ(r.state.PageFile, "e");
  EXPECT_DOUBLE_EQ(r.state.Item.position, 1.0) << "the closing 3 is counted as 1";
  EXPECT_TRUE(r.log.lines.empty());
}

// The cut-off last line still adds 0 + 10 + 210, giving 440. No position-3 item was read, so
// SectionEnd stays false, and the position still returns to 0.
TEST(ComputeImpositionDepth, AShortFileStopsWithWhatItHasSummed) {
  const std::string text =
      "% T 1\r\n  902 297.00\r\n"
      "1 100 100 210 297 0 0 000 000 10 0 10 10 \"a\"\r\n"
      "1 100 100 210 297 0 0 000 000 0 10";
  Reading r(text);
  r.state.TemplateVersion = 5;
  ASSERT_TRUE(r.body.ComputeImpositionDepth(0));
  EXPECT_DOUBLE_EQ(r.state.ImpositionDepth, 220.0 + 220.0);
  EXPECT_FALSE(r.state.SectionEnd);
  EXPECT_EQ(r.body.Position(), 0u);
}

// Drives the reader as a run does: version, "/" header lines (which set HasScale), the title by
// ReadLineRest, then the sheet line, then items. At each section end, if input remains, the next
// "%" line and its sheet line are taken before reading on.
TEST(BodyReader, ReadsEverySectionOfAFileAsTheRunDoes) {
  const std::string text = Fixture("sections.imp");
  Reading r(text);
  std::string token;
  r.body.ReadVersion(token);
  ASSERT_EQ(r.state.TemplateVersion, 6);
  while (!token.empty() && token[0] == '/') {
    r.state.HasScale = true;
    std::string rest;
    r.in.ReadLineRest(rest);
    r.in.ReadToken(token);
  }
  ASSERT_EQ(token, "%");
  std::string title;
  r.in.ReadLineRest(title);
  EXPECT_EQ(title, "Front 1");
  r.body.ReadSheetLine(r.Next());
  EXPECT_EQ(r.state.GripCode, 1);
  std::vector<std::string> names;
  int sections = 0;
  while (r.body.ReadPageRecord()) {
    if (r.state.SectionEnd) {
      ++sections;
      // After a section's last item comes the next section line and its sheet line.
      if (!r.in.NothingLeft()) {
        r.Next();
        std::string rest;
        r.in.ReadLineRest(rest);
        r.body.ReadSheetLine(r.Next());
      }
    }
    names.push_back(r.state.PageFile);
  }
  EXPECT_EQ(sections, 3);
  EXPECT_EQ(names, (std::vector<std::string>{"f1", "f2", "colorbar.eps", "b1", "b2", "colorbar.eps",
                                             "c1", "c2", "colorbar.eps"}));
  EXPECT_EQ(r.state.PageNumber, 9);
  EXPECT_EQ(r.state.GripCode, 2) << "the last sheet line read";
}

// Thirty rounds of random bytes, with and without the magic line. ReadPageRecord must stop within
// 3000 records, and ComputeImpositionDepth must succeed and return the position to 0.
TEST(BodyReader, RandomBytesEndTheReadingQuietly) {
  std::uint32_t seed = 12345;
  for (int round = 0; round < 30; ++round) {
    std::string bytes(3000, '\0');
    for (char& c : bytes) {
      seed = seed * 1103515245u + 12345u;
      c = static_cast<char>(seed >> 16);
    }
    for (const std::string& text : {bytes, "VexoV6.0\r\n" + bytes}) {
      Reading r(text, true);
      std::string token;
      r.body.ReadVersion(token);
      r.body.ReadSheetLine(token);
      int records = 0;
      while (r.body.ReadPageRecord()) ASSERT_LT(++records, 3000);
      ASSERT_TRUE(r.body.ComputeImpositionDepth(0));
      EXPECT_EQ(r.body.Position(), 0u);
    }
  }
}

}  // namespace
}  // namespace folvane
