// The comment index of IndexFile: the fixture files against their golden indexes,
// the first-line rules, the block scan's edges, skip sections, the DOS EPS binary
// header, the head-and-tail rule and the progress reports.
#include "publications/indexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "publications/page_files.h"
#include "support/recording_operator.h"

namespace folvane {
namespace {

using testing::DosEpsHeader;
using testing::IndexText;
using testing::ReadBytes;
using testing::RecordingProgress;
using testing::TempDir;
using testing::WriteBytes;

// Fixture directory from the FOLVANE_FIXTURES build definition; the trailing slash lets each case
// append a bare file name.
const std::string kFixtures = std::string(FOLVANE_FIXTURES) + "/indexer/";
const std::string kHead = "%!PS-Adobe-3.0\n";  // 15 bytes: the first block starts at 15

/// A file of `size` bytes of filler (no "%", a line feed every 64 bytes) with each
/// text written over it at its offset.
std::string PlacedFile(std::size_t size,
                       const std::vector<std::pair<std::size_t, std::string>>& texts) {
  // Filler of 'x' holds no "%", so every index line past the first two comes from a placed text.
  std::string bytes(size, 'x');
  // Bytes 63, 127, 191, ... become line feeds, giving 63-byte filler lines; a placed text
  // overwrites any that fall inside it.
  for (std::size_t i = 63; i < size; i += 64) bytes[i] = '\n';
  // The header replaces bytes 0 to 14, so the file passes the first-line check and the scan begins
  // at 15.
  bytes.replace(0, kHead.size(), kHead);
  // Texts are written in the given order, so a later one overwrites an earlier one where they
  // overlap, and one that runs past `size` makes the file longer. A text "\n%%X\n" placed at 3000
  // puts "%%X" at 3001, which is why the expected offsets are one more than the placements.
  for (const auto& [offset, text] : texts) bytes.replace(offset, text.size(), text);
  return bytes;
}

// Matches a whole index line, offset and text together, anywhere in the index.
bool Contains(const std::vector<std::string>& index, const std::string& line) {
  return std::find(index.begin(), index.end(), line) != index.end();
}

// One fixture run: the file, the two flags passed to IndexFile, whether IndexFile should return
// true, and the file holding the expected index text.
struct GoldenCase {
  const char* file;
  bool scan_whole_file;
  bool accept_eps;
  bool scanned;
  const char* golden;
};

// gtest prints this for a failing parameter; the flags are shown because "sections.ps" appears
// twice with different flags.
void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.file << (c.scan_whole_file ? " whole" : "") << (c.accept_eps ? " eps" : "");
}

class GoldenIndexTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenIndexTest, IndexMatchesGoldenFile) {
  const GoldenCase& c = GetParam();
  PageIndexer indexer;
  RecordingProgress progress;
  // A false return is expected for refused files, yet the index they leave is still compared with
  // its golden file below.
  EXPECT_EQ(indexer.IndexFile(kFixtures + c.file, c.scan_whole_file, c.accept_eps, progress),
            c.scanned)
      << c.file;
  EXPECT_EQ(IndexText(indexer.CommentIndex()), ReadBytes(kFixtures + c.golden)) << c.file;
  // The error text is empty exactly when the file was scanned, so every refusal must set a
  // message.
  EXPECT_EQ(indexer.Error().empty(), c.scanned) << indexer.Error();
}

// version2.ps is refused even with EPS accepted, and hires.eps is run only with EPS refused and is
// refused; the whole-file flag leaves the index of sections.ps unchanged.
const GoldenCase kGoldenCases[] = {
    {"sections.ps", false, false, true, "sections.index"},
    {"sections.ps", true, true, true, "sections.index"},
    {"crlf.ps", false, false, true, "crlf.index"},
    {"cr.ps", false, false, true, "cr.index"},
    {"version2.ps", false, true, false, "version2.index"},
    {"hires.eps", false, false, false, "hires.index"},
};
INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenIndexTest, ::testing::ValuesIn(kGoldenCases));

// One file of raw bytes, whether EPS is accepted, the expected return of IndexFile and the whole
// expected index.
struct FirstLineCase {
  const char* name;
  std::string bytes;
  bool accept_eps;
  bool scanned;
  std::vector<std::string> index;
};

void PrintTo(const FirstLineCase& c, std::ostream* os) { *os << c.name; }

class FirstLineTest : public ::testing::TestWithParam<FirstLineCase> {};

TEST_P(FirstLineTest, FirstLineDecides) {
  const FirstLineCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("page.ps");
  // The case's bytes go verbatim to a fresh temporary file, so line ends and an empty file are
  // tested as written.
  WriteBytes(path, c.bytes);
  PageIndexer indexer;
  RecordingProgress progress;
  EXPECT_EQ(indexer.IndexFile(path, false, c.accept_eps, progress), c.scanned);
  EXPECT_EQ(indexer.CommentIndex(), c.index);
}

// 15 characters of magic and space plus 10100 'q', 10115 in all, longer than the 10000 the first
// line keeps.
const std::string kLongFirstLine = "%!PS-Adobe-3.0 " + std::string(10100, 'q');

// Every index opens with "Folvane Indexer V1.0" and "0," plus the first line, even when the file
// is refused, empty or begins with line ends; later offsets stay absolute, so in the first case
// "%%Title" is at 3 + 14 + 2 = 19. The magic is matched on its first twelve characters and on
// case, and "EPSF" anywhere in the first line makes the file EPS.
const FirstLineCase kFirstLineCases[] = {
    {"LeadingLineEndsAreSkipped",
     "\r\n\n%!PS-Adobe-3.0\r\n%%Title: t\r\n",
     false,
     true,
     {"Folvane Indexer V1.0", "0,%!PS-Adobe-3.0", "19,%%Title: t"}},
    {"Version2IsRefused",
     "%!PS-Adobe-2.0\n%%Title: t\n",
     true,
     false,
     {"Folvane Indexer V1.0", "0,%!PS-Adobe-2.0"}},
    {"MagicIsCaseSensitive",
     "%!ps-adobe-3.0\n%%Title: t\n",
     true,
     false,
     {"Folvane Indexer V1.0", "0,%!ps-adobe-3.0"}},
    {"TwelveCharactersSuffice",
     "%!PS-Adobe-3\n%%Title: t\n",
     false,
     true,
     {"Folvane Indexer V1.0", "0,%!PS-Adobe-3", "13,%%Title: t"}},
    {"EpsRefusedWhenNotAccepted",
     "%!PS-Adobe-3.0 EPSF-3.0\n%%Title: t\n",
     false,
     false,
     {"Folvane Indexer V1.0", "0,%!PS-Adobe-3.0 EPSF-3.0"}},
    {"EpsScannedWhenAccepted",
     "%!PS-Adobe-3.0 EPSF-3.0\n%%Title: t\n",
     true,
     true,
     {"Folvane Indexer V1.0", "0,%!PS-Adobe-3.0 EPSF-3.0", "24,%%Title: t"}},
    {"EpsfAnywhereInTheFirstLine",
     "%!PS-Adobe-3.0 xEPSFx\n%%Title: t\n",
     false,
     false,
     {"Folvane Indexer V1.0", "0,%!PS-Adobe-3.0 xEPSFx"}},
    {"EmptyFile", "", true, false, {"Folvane Indexer V1.0", "0,"}},
    {"OnlyLineEnds", "\r\n\r\n\n", true, false, {"Folvane Indexer V1.0", "0,"}},
    {"OnlyTheFirstLine",
     "%!PS-Adobe-3.0",
     false,
     true,
     {"Folvane Indexer V1.0", "0,%!PS-Adobe-3.0"}},
    // The first line keeps 10000 characters; the scan starts right after them.
    {"FirstLineOf10000Characters",
     kLongFirstLine + "\n%%Title: t\n",
     false,
     true,
     {"Folvane Indexer V1.0", "0," + kLongFirstLine.substr(0, 10000),
      std::to_string(kLongFirstLine.size() + 1) + ",%%Title: t"}},
};
// The generator turns each case's name into the test's name, so names must stay unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, FirstLineTest, ::testing::ValuesIn(kFirstLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The body starts at offset 15, right after kHead; `found` lists only what the scan adds after the
// two opening lines.
struct CommentCase {
  const char* name;
  std::string body;                // follows kHead
  std::vector<std::string> found;  // index lines after the first two
};

void PrintTo(const CommentCase& c, std::ostream* os) { *os << c.name; }

class CommentRulesTest : public ::testing::TestWithParam<CommentCase> {};

TEST_P(CommentRulesTest, RecordsWhatTheRulesSay) {
  const CommentCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("page.ps");
  WriteBytes(path, kHead + c.body);
  PageIndexer indexer;
  RecordingProgress progress;
  // Both flags are false; each body is a few thousand bytes at most, far inside the head.
  ASSERT_TRUE(indexer.IndexFile(path, false, false, progress));
  const std::vector<std::string>& index = indexer.CommentIndex();
  // Guards the iterator arithmetic below, which needs the two opening lines.
  ASSERT_GE(index.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(index.begin() + 2, index.end()), c.found);
}

// k78 is 3 + 75 = 78 characters, the longest ordinary comment recorded; k79 is one more and is
// dropped.
const std::string k78 = "%%T" + std::string(75, 'a');
const std::string k79 = "%%T" + std::string(76, 'b');
// A 2000-character "%%+" continuation, recorded cut to its first 1024 characters, and a
// 1200-character comment, not recorded at all.
const std::string kContinuation2000 = "%%+" + std::string(1997, 'c');
const std::string kComment1200 = "%%T" + std::string(1197, 'd');

// Offsets count from the file start: "%%Next" lands at 15 + 2000 + 1 = 2016 after the continuation
// and at 15 + 1200 + 1 = 1216 after the long comment. A line is recorded when one or two "%" are
// followed by an uppercase letter or "+"; a lowercase letter, digit, space, "!", "[" or a third
// "%" keeps it out. The Begin lines here that carry a colon, and the private data begin line, hide
// what follows until an end comment, which ends hiding even mid-line but is recorded only at a
// line start; with none, the rest stays hidden.
const CommentCase kCommentCases[] = {
    {"SeventyEightCharactersRecorded", k78 + "\n", {"15," + k78}},
    {"SeventyNineCharactersNotRecorded", k79 + "\n", {}},
    {"ContinuationOf2000CharactersCutTo1024",
     kContinuation2000 + "\n%%Next\n",
     {"15," + kContinuation2000.substr(0, 1024), "2016,%%Next"}},
    {"LongCommentNotRecorded", kComment1200 + "\n%%Next\n", {"1216,%%Next"}},
    {"OnePercentSign", "%Upper\n%lower\n%+cont\n", {"15,%Upper", "29,%+cont"}},
    {"NotRecordedAfterPercentSigns", "%%!x\n%% x\n%%[x\n%%1x\n%%ax\n%%\n%\n", {}},
    {"OnlyAtLineStarts", "1 2 moveto %%Title: no\n%%Yes\n", {"38,%%Yes"}},
    {"TripleAndTrailingPercent", "%%%Title\n%%Ok\n", {"24,%%Ok"}},
    {"BinarySection",
     "%%BeginBinary: 12\n%%Hidden\n%%EndBinary\n%%Seen\n",
     {"15,%%BeginBinary: 12", "42,%%EndBinary", "54,%%Seen"}},
    {"AnyEndCommentEndsSkipping",
     "%%BeginData: 3\n%%EndFont\n%%Seen\n",
     {"15,%%BeginData: 3", "30,%%EndFont", "40,%%Seen"}},
    {"EndInsideALineEndsSkipping",
     "%%BeginFont: F\ndata %%End data\n%%Seen\n",
     {"15,%%BeginFont: F", "46,%%Seen"}},
    {"PrivateData",
     "%AI9_PrivateDataBegin\n%%Hidden\n%AI9_PrivateDataEnd\n%%Seen\n",
     {"15,%AI9_PrivateDataBegin", "46,%AI9_PrivateDataEnd", "66,%%Seen"}},
    {"BeginDataWithoutColonDoesNotSkip", "%%BeginData\n%%Seen\n", {"15,%%BeginData", "27,%%Seen"}},
    {"OpenerOfSeventyNineCharactersStillSkips",
     "%%BeginBinary: " + std::string(70, '9') + "\n%%Hidden\n%%EndBinary\n",
     {"110,%%EndBinary"}},
    {"UnendedSectionHidesTheRest",
     "%%BeginDataCountAtEnd: 5\n%%Trailer\n%%EOF\n",
     {"15,%%BeginDataCountAtEnd: 5"}},
    {"CrLfAndCrLineEnds", "%%A\r\n%%B\r%%C\n", {"15,%%A", "20,%%B", "24,%%C"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, CommentRulesTest, ::testing::ValuesIn(kCommentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Blocks of a file that begins with kHead start at 15 + 9997 k (15, 10012, 20009,
// 30006, 40003, ...); each is examined but for its last three bytes, with which
// the next block starts.
TEST(BlockEdgesTest, CommentsAtTheEdgesOfABlock) {
  TempDir dir;
  const std::string path = dir.File("edges.ps");
  // 14 + 40 = 54 characters, placed from 10000 to 10053: it begins inside the first block's
  // examined part, ends past its last byte at 10014, and is still recorded whole.
  const std::string straddling = "%%Straddling: " + std::string(40, 's');
  WriteBytes(path, PlacedFile(40000, {
                                         // runs past the end of the first block
                                         {9999, "\n" + straddling + "\n"},
                                         // a mid-line "%" where the third block starts
                                         {20008, "x%%Fragment\n"},
                                         // a mid-line "%" anywhere else
                                         {25000, "y%%NotAtALineStart\n"},
                                         // in the third block's last three bytes
                                         {30006, "\n%%Late\n"},
                                     }));
  PageIndexer indexer;
  RecordingProgress progress;
  // The whole-file flag makes the scan run through all 40000 bytes block by block.
  ASSERT_TRUE(indexer.IndexFile(path, true, false, progress));
  // Traced: the straddling line at 10000; "%%Fragment" at 20009 is the third block's first byte
  // and counts as a line start though 'x' precedes it; the 'y' at 25000 keeps 25001 out; "%%Late"
  // at 30007 lies in the bytes the third block leaves to the next one, which starts at 30006, and
  // is recorded once.
  const std::vector<std::string> expected = {"Folvane Indexer V1.0", "0,%!PS-Adobe-3.0",
                                             "10000," + straddling, "20009,%%Fragment",
                                             "30007,%%Late"};
  EXPECT_EQ(indexer.CommentIndex(), expected);
}

TEST(BlockEdgesTest, SectionEndRunningPastTheBlockIsReadFromTheFile) {
  TempDir dir;
  const std::string path = dir.File("edges.ps");
  // "%AI9_PrivateDataEnd" starts at offset 10005, block position 9990, and runs
  // past the block's last byte (10014); "%%EndBinary" starts at the last examined
  // position of the third block (30006 + 9996).
  WriteBytes(path, PlacedFile(60000, {
                                         {3000, "\n%AI9_PrivateDataBegin\n"},
                                         {5000, "\n%%Hidden\n"},
                                         {10004, "\n%AI9_PrivateDataEnd\n"},
                                         {20000, "\n%%BeginBinary: 1\n"},
                                         {25000, "\n%%Hidden\n"},
                                         {40001, "\n%%EndBinary\n"},
                                         {50000, "\n%%Seen\n"},
                                     }));
  PageIndexer indexer;
  RecordingProgress progress;
  // With the whole-file flag every block is read, so a hidden stretch stays hidden across block
  // ends.
  ASSERT_TRUE(indexer.IndexFile(path, true, false, progress));
  // The next block starts with the second "%" of "%%EndBinary" and counts it as a
  // line start, so its last part is indexed too.
  const std::vector<std::string> expected = {
      "Folvane Indexer V1.0",       "0,%!PS-Adobe-3.0",
      "3001,%AI9_PrivateDataBegin", "10005,%AI9_PrivateDataEnd",
      "20001,%%BeginBinary: 1",     "40002,%%EndBinary",
      "40003,%EndBinary",           "50001,%%Seen"};
  // The hidden lines at 5001 and 25001 stay out, and "%%Seen" at 50001 shows that each section
  // ended where its end comment was read.
  EXPECT_EQ(indexer.CommentIndex(), expected);
}

TEST(DosEpsTest, PostScriptSectionAt32IsScannedWithAbsoluteOffsets) {
  // The section is 24 + 23 + 19 + 6 = 72 bytes, so it ends at 32 + 72 = 104.
  const std::string section =
      "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 1 2 3 4\n%%PlateColor: Cyan\n%%EOF\n";
  // The header is 30 bytes; padding with zero bytes to 32 puts the section where the header says
  // it is.
  std::string bytes = DosEpsHeader(32, static_cast<std::uint32_t>(section.size()));
  bytes.resize(32, '\0');
  bytes += section;
  // A preview beyond the block that passes the end of the section is not scanned;
  // what the first block holds past the section is.
  bytes += "\n%%InFirstBlock\n" + std::string(20000, '\x80') + "\n%%InPreview\n";
  TempDir dir;
  const std::string path = dir.File("dos.eps");
  WriteBytes(path, bytes);

  PageIndexer indexer;
  RecordingProgress progress;
  // With EPS refused the call returns false and the index keeps only the opening lines, whose
  // first line is the section's, not the header's.
  EXPECT_FALSE(indexer.IndexFile(path, false, false, progress));
  EXPECT_EQ(indexer.CommentIndex(),
            (std::vector<std::string>{"Folvane Indexer V1.0", "0,%!PS-Adobe-3.0 EPSF-3.0"}));

  // The same indexer is reused and this call replaces the index. Offsets are of the whole file:
  // "%%BoundingBox" at 32 + 24 = 56, "%%InFirstBlock" at 104 + 1 = 105, while "%%InPreview" past
  // 20000 bytes of 0x80 is never reached.
  ASSERT_TRUE(indexer.IndexFile(path, false, true, progress));
  const std::vector<std::string> expected = {"Folvane Indexer V1.0",
                                             "0,%!PS-Adobe-3.0 EPSF-3.0",
                                             "56,%%BoundingBox: 1 2 3 4",
                                             "79,%%PlateColor: Cyan",
                                             "98,%%EOF",
                                             "105,%%InFirstBlock"};
  EXPECT_EQ(indexer.CommentIndex(), expected);

  BoundingBox box;
  // FindBoundingBox takes the path and returns the four numbers of the section's "%%BoundingBox"
  // line in `box`.
  EXPECT_TRUE(indexer.FindBoundingBox(path, box, progress));
  EXPECT_EQ(box, (BoundingBox{1, 2, 3, 4}));
}

TEST(DosEpsTest, HeaderMakesTheFileEpsWhateverItsFirstLine) {
  const std::string section = "%!PS-Adobe-3.0\n%%Title: t\n";
  // No padding here: the section follows the 30-byte header directly, so "%%Title" is at 30 + 15 =
  // 45.
  std::string bytes = DosEpsHeader(30, static_cast<std::uint32_t>(section.size())) + section;
  TempDir dir;
  const std::string path = dir.File("dos.eps");
  WriteBytes(path, bytes);
  PageIndexer indexer;
  RecordingProgress progress;
  // The first line has no "EPSF", yet with EPS refused the file is refused even with the
  // whole-file flag: the header alone makes it EPS.
  EXPECT_FALSE(indexer.IndexFile(path, true, false, progress));
  ASSERT_TRUE(indexer.IndexFile(path, true, true, progress));
  EXPECT_EQ(
      indexer.CommentIndex(),
      (std::vector<std::string>{"Folvane Indexer V1.0", "0,%!PS-Adobe-3.0", "45,%%Title: t"}));
}

// A 3,000,000-byte file with five plate colour comments placed around the 1,000,000-byte head and
// the last 5006 bytes, written afresh before each test.
class HeadAndTailTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kSize = 3000000;
  void SetUp() override {
    path_ = dir_.File("big.ps");
    // Each comment sits one past its placement: 1009000 inside the head block that runs past
    // 1,000,000, 1020000 beyond it, 2000000 in the middle, kSize - 5007 just before the tail and
    // kSize - 1999 inside it.
    WriteBytes(path_, PlacedFile(kSize, {
                                            {1008999, "\n%%PlateColor: Head\n"},
                                            {1019999, "\n%%PlateColor: PastHead\n"},
                                            {1999999, "\n%%PlateColor: Middle\n"},
                                            {kSize - 5008, "\n%%PlateColor: Edge\n"},
                                            {kSize - 2000, "\n%%PlateColor: Tail\n"},
                                        }));
  }
  TempDir dir_;
  std::string path_;
};

TEST_F(HeadAndTailTest, WithoutTheFlagOnlyTheHeadAndTheLast5006BytesAreScanned) {
  PageIndexer indexer;
  RecordingProgress progress;
  ASSERT_TRUE(indexer.IndexFile(path_, false, false, progress));
  const std::vector<std::string>& index = indexer.CommentIndex();
  // The head block starting at 999715 runs to 1009715, so a comment at 1009000 is still found
  // although it lies past 1,000,000.
  EXPECT_TRUE(Contains(index, "1009000,%%PlateColor: Head"));
  EXPECT_FALSE(Contains(index, "1020000,%%PlateColor: PastHead"));
  EXPECT_FALSE(Contains(index, "2000000,%%PlateColor: Middle"));
  // The tail starts 5006 bytes before the end, on the second "%" of this one.
  EXPECT_FALSE(Contains(index, std::to_string(kSize - 5007) + ",%%PlateColor: Edge"));
  // The tail starts at kSize - 5006 = 2994994, so this line is cut to its second "%", which as
  // "%P" still passes the uppercase rule.
  EXPECT_TRUE(Contains(index, std::to_string(kSize - 5006) + ",%PlateColor: Edge"));
  EXPECT_TRUE(Contains(index, std::to_string(kSize - 1999) + ",%%PlateColor: Tail"));
  std::string colour = "unset";
  // Of the colours indexed, "Tail" lies last in the file; TakePlateColour returns true and sets
  // it.
  EXPECT_TRUE(indexer.TakePlateColour(colour));
  EXPECT_EQ(colour, "Tail");

  // Without the flag the bar's maximum is the head size, not the file size, and reading the tail
  // does not move it past that.
  EXPECT_EQ(progress.maximum, 1000000);
  ASSERT_FALSE(progress.positions.empty());
  EXPECT_EQ(progress.positions.back(), 1000000);  // the bar stops at its maximum
  // 1,000,000 / 9997 is just over 100, so the head takes 101 blocks, starting at 15 through
  // 999715; the tail adds one check.
  EXPECT_LT(progress.checks, 110);                // about 100 head blocks and one tail
}

TEST_F(HeadAndTailTest, WithTheFlagTheWholeFileIsScanned) {
  PageIndexer indexer;
  RecordingProgress progress;
  ASSERT_TRUE(indexer.IndexFile(path_, true, false, progress));
  const std::vector<std::string>& index = indexer.CommentIndex();
  EXPECT_TRUE(Contains(index, "1020000,%%PlateColor: PastHead"));
  EXPECT_TRUE(Contains(index, "2000000,%%PlateColor: Middle"));
  EXPECT_TRUE(Contains(index, std::to_string(kSize - 5007) + ",%%PlateColor: Edge"));
  // With the flag both the maximum and the last position are the file size.
  EXPECT_EQ(progress.maximum, static_cast<long long>(kSize));
  EXPECT_EQ(progress.positions.back(), static_cast<long long>(kSize));
}

/// The offsets of the index lines after the first two, in index order.
std::vector<long long> Offsets(const std::vector<std::string>& index) {
  std::vector<long long> offsets;
  // std::stoll reads the leading digits and stops at the comma, so "990001,%%C" gives 990001.
  for (std::size_t i = 2; i < index.size(); ++i) offsets.push_back(std::stoll(index[i]));
  return offsets;
}

// Blocks of this file start at 15 + 9997 k; the one from 999715 to 1009715 passes
// the head. The last 5006 bytes begin at 1006994, inside that block, so the scan
// goes on from 1009712 to the end instead of reading 1006994 to 1009712 again.
TEST(HeadAndTailOverlapTest, TailWithinTheLastHeadBlockIsNotScannedTwice) {
  TempDir dir;
  const std::string path = dir.File("overlap.ps");
  // The file is 1012000 bytes, so its last 5006 bytes start at 1012000 - 5006 = 1006994.
  WriteBytes(path, PlacedFile(1012000, {
                                           {999000, "\n%%PlateColor: Head\n"},
                                           {1008000, "\n%%PlateColor: Overlap\n"},
                                           {1011000, "\n%%PlateColor: Tail\n"},
                                       }));
  PageIndexer indexer;
  RecordingProgress progress;
  ASSERT_TRUE(indexer.IndexFile(path, false, false, progress));
  const std::vector<std::string> expected = {
      "Folvane Indexer V1.0", "0,%!PS-Adobe-3.0", "999001,%%PlateColor: Head",
      "1008001,%%PlateColor: Overlap", "1011001,%%PlateColor: Tail"};
  // "Overlap" at 1008001 lies both in the last head block and in the last 5006 bytes, yet is
  // recorded once.
  EXPECT_EQ(indexer.CommentIndex(), expected);
  // The bar still stops at the head size, not at the file size.
  EXPECT_EQ(progress.positions.back(), 1000000);
}

// A DOS EPS file whose PostScript section lies beyond the head: its first block
// passes both the head and the end of the section, and the scan stops there.
TEST(HeadAndTailOverlapTest, DosEpsSectionPastTheHeadEndsWithItsFirstBlock) {
  // The section is 24 + 25 + 7000 + 1 + 10 + 6 = 7066 bytes, so "%%Trailer" is at 1100000 + 7050
  // and "%%EOF" at 1107060.
  const std::string section = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n" +
                              std::string(7000, ' ') + "\n%%Trailer\n%%EOF\n";
  std::string bytes = DosEpsHeader(1100000, static_cast<std::uint32_t>(section.size()));
  // Bytes 30 to 1099999 are 0x7F filler, so the head ends before the section starts and holds no
  // comment.
  bytes.resize(1100000, '\x7F');
  bytes += section + std::string(20000, '\x80') + "\n%%InPreview\n";
  TempDir dir;
  const std::string path = dir.File("late.eps");
  WriteBytes(path, bytes);
  PageIndexer indexer;
  RecordingProgress progress;
  ASSERT_TRUE(indexer.IndexFile(path, false, true, progress));
  const std::vector<std::string> expected = {"Folvane Indexer V1.0", "0,%!PS-Adobe-3.0 EPSF-3.0",
                                             "1100024,%%BoundingBox: 0 0 10 10",
                                             "1107050,%%Trailer", "1107060,%%EOF"};
  EXPECT_EQ(indexer.CommentIndex(), expected);
  // One check: the first block, from 1100000 to 1110000, passes both the head and the section's
  // end at 1107066.
  EXPECT_EQ(progress.checks, 1);
}

TEST(HeadAndTailOverlapTest, OffsetsAscendForEverySizeAroundTheHead) {
  TempDir dir;
  const std::string path = dir.File("sizes.ps");
  // Comment lines every 1000 bytes; sizes from below the head to past the overlap.
  for (std::size_t size : {999999u, 1000001u, 1004000u, 1009800u, 1012000u, 1015100u}) {
    std::vector<std::pair<std::size_t, std::string>> texts;
    // "\n%%C\n" every 1000 bytes from 990000, stopping 20 bytes short of the end, so each comment
    // is at its placement plus one.
    for (std::size_t at = 990000; at + 20 < size; at += 1000) texts.push_back({at, "\n%%C\n"});
    WriteBytes(path, PlacedFile(size, texts));
    PageIndexer indexer;
    RecordingProgress progress;
    ASSERT_TRUE(indexer.IndexFile(path, false, false, progress));
    const std::vector<long long> offsets = Offsets(indexer.CommentIndex());
    // greater_equal finds any neighbouring pair that does not strictly ascend, so a comment read
    // twice or out of order fails the case.
    EXPECT_TRUE(std::adjacent_find(offsets.begin(), offsets.end(), std::greater_equal<>()) ==
                offsets.end())
        << size;
    // The head's comments and the last one are always found.
    EXPECT_TRUE(Contains(indexer.CommentIndex(), "990001,%%C")) << size;
    // For 1015100 the last placement is 1015000, so the last offset must be 1015001.
    EXPECT_EQ(offsets.back(), static_cast<long long>(texts.back().first + 1)) << size;
  }
}

TEST(ProgressTest, OneCheckAndOnePositionPerBlockAndStopIsIgnored) {
  TempDir dir;
  const std::string path = dir.File("three-blocks.ps");
  // 25000 bytes make three blocks, starting at 15, 10012 and 20009.
  WriteBytes(path, PlacedFile(25000, {{24000, "\n%%Last\n"}}));
  PageIndexer indexer;
  RecordingProgress progress;
  progress.stop_after = 0;  // Stop is pressed before the first block
  // The scan still returns true and reaches "%%Last" at 24001, so a Stop reported by Check does
  // not end it.
  ASSERT_TRUE(indexer.IndexFile(path, false, false, progress));
  EXPECT_EQ(progress.caption, "Scanning Document Structured Comments");
  // The text is the file name without its directory.
  EXPECT_EQ(progress.texts, std::vector<std::string>{"three-blocks.ps"});
  EXPECT_EQ(progress.maximum, 25000);
  // Each position is a block's start plus 10000, giving 10015 and 20012, and the last is the file
  // size, 25000.
  EXPECT_EQ(progress.positions, (std::vector<long long>{10015, 20012, 25000}));
  EXPECT_EQ(progress.checks, 3);
  EXPECT_TRUE(Contains(indexer.CommentIndex(), "24001,%%Last"));
}

TEST(ProgressTest, RefusedFileFillsTheBar) {
  PageIndexer indexer;
  RecordingProgress progress;
  EXPECT_FALSE(indexer.IndexFile(kFixtures + "version2.ps", false, false, progress));
  // A refused file gets a single position equal to its maximum, so the bar ends full, and Check is
  // never called.
  EXPECT_EQ(progress.maximum, 73);
  EXPECT_EQ(progress.positions, std::vector<long long>{73});
  EXPECT_EQ(progress.checks, 0);
}

/// A progress window whose message handling starts another scan.
class ReenteringProgress final : public Progress {
 public:
  // Holds the indexer by reference, so Check starts its nested scan on the very indexer that is
  // running.
  ReenteringProgress(PageIndexer& indexer, std::string path) : indexer_(indexer), path_(path) {}
  void SetCaption(std::string_view) override {}
  void SetText(std::string_view) override {}
  void SetMaximum(long long) override {}
  void SetPosition(long long) override {}
  // Each call runs a scan of `path_` on that indexer, records its result and error text, and
  // returns false.
  bool Check() override {
    testing::RecordingProgress inner;
    inner_results.push_back(indexer_.IndexFile(path_, false, false, inner));
    inner_errors.push_back(indexer_.Error());
    return false;
  }
  std::vector<bool> inner_results;
  std::vector<std::string> inner_errors;

 private:
  PageIndexer& indexer_;
  std::string path_;
};

TEST(ReentryTest, ScanStartedDuringAScanIsRefused) {
  PageIndexer indexer;
  ReenteringProgress progress(indexer, kFixtures + "crlf.ps");
  ASSERT_TRUE(indexer.IndexFile(kFixtures + "sections.ps", false, false, progress));
  // One result, false: Check ran once during sections.ps and the nested scan was refused.
  EXPECT_EQ(progress.inner_results, std::vector<bool>{false});
  // The refused nested call leaves the outer scan's index as the golden file has it.
  EXPECT_EQ(IndexText(indexer.CommentIndex()), ReadBytes(kFixtures + "sections.index"));
  // A later scan works as usual.
  testing::RecordingProgress plain;
  EXPECT_TRUE(indexer.IndexFile(kFixtures + "crlf.ps", false, false, plain));
  EXPECT_EQ(IndexText(indexer.CommentIndex()), ReadBytes(kFixtures + "crlf.index"));
}

TEST(IndexLifetimeTest, EachScanReplacesTheIndex) {
  PageIndexer indexer;
  RecordingProgress progress;
  ASSERT_TRUE(indexer.IndexFile(kFixtures + "sections.ps", false, false, progress));
  // A failing scan clears the index left by the one before and sets an error text.
  EXPECT_FALSE(indexer.IndexFile(kFixtures + "no-such-file.ps", false, false, progress));
  EXPECT_TRUE(indexer.CommentIndex().empty());
  EXPECT_EQ(indexer.Error(), "the file does not exist");
}

}  // namespace
}  // namespace folvane
