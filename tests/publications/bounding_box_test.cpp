// FindBoundingBox: the keyword order, "(atend)" values, the conversion of the
// values; and WordAt, which splits them.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "publications/indexer.h"
#include "publications/page_files.h"
#include "support/recording_operator.h"

namespace folvane {
namespace {

using testing::RecordingProgress;
using testing::TempDir;
using testing::WriteBytes;

// One case: the bytes written to disk, the result FindBoundingBox should return, and the box it
// must leave behind; every false case in the table expects all zeros.
struct BoxCase {
  const char* name;
  std::string bytes;
  bool found;
  BoundingBox box;
};

// Lets gtest name a failing case by its name instead of printing the whole byte string.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class FindBoundingBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FindBoundingBoxTest, FindsTheFirstBoxInFileOrder) {
  const BoxCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("page.eps");
  WriteBytes(path, c.bytes);
  PageIndexer indexer;
  RecordingProgress progress;
  // Seeded with 7s so each case shows that FindBoundingBox overwrites all four fields, with zeros
  // too when nothing is found.
  BoundingBox box{7, 7, 7, 7};
  EXPECT_EQ(indexer.FindBoundingBox(path, box, progress), c.found);
  EXPECT_EQ(box, c.box) << box.llx << " " << box.lly << " " << box.urx << " " << box.ury;
  // Checked for every case, including those that find nothing or are not scanned, so the caption
  // is recorded in all of them.
  EXPECT_EQ(progress.caption, "Scanning Document Structured Comments");
}

// The PostScript 3 header used by most cases; the EPS and version 2 cases write their own header
// line.
const std::string kPs = "%!PS-Adobe-3.0\n";

const BoxCase kBoxCases[] = {
    {"AtendUsesTheTrailer",
     kPs +
         "%%BoundingBox: (atend)\n%%EndComments\nshowpage\n%%Trailer\n%%BoundingBox: 0 0 595 842\n"
         "%%EOF\n",
     true,
     {0, 0, 595, 842}},
    {"AtendIgnoresCase",
     kPs + "%%BoundingBox: (AtEnd)\n%%PageBoundingBox: 1 2 3 4\n%%EOF\n",
     true,
     {1, 2, 3, 4}},
    {"HiResFractionsAreCut",
     kPs + "%%HiResBoundingBox: 12.5 20.9 600.1 800.7\n%%BoundingBox: 12 20 601 801\n%%EOF\n",
     true,
     {12, 20, 600, 800}},
    {"PageBoundingBox", kPs + "%%PageBoundingBox: 10 20 30 40\n%%EOF\n", true, {10, 20, 30, 40}},
    {"ImageableArea", kPs + "%ADO_ImageableArea: 5 6 7 8\n%%EOF\n", true, {5, 6, 7, 8}},
    {"NothingAfterTheKeyword",
     kPs + "%%BoundingBox:\n%%HiResBoundingBox: 1 2 3 4\n%%EOF\n",
     true,
     {0, 0, 0, 0}},
    {"OnlyAtend", kPs + "%%BoundingBox: (atend)\n%%Trailer\n%%EOF\n", false, {0, 0, 0, 0}},
    {"NoBox", kPs + "%%Title: none\n%%EOF\n", false, {0, 0, 0, 0}},
    {"NegativeValues", kPs + "%%BoundingBox: -10 -20 +30 40\n%%EOF\n", true, {-10, -20, 30, 40}},
    {"MissingWordsAreZero", kPs + "%%BoundingBox: 5 6\n%%EOF\n", true, {5, 6, 0, 0}},
    {"NonNumbersAreZero", kPs + "%%BoundingBox: a b1 3x 4\n%%EOF\n", true, {0, 0, 3, 4}},
    {"ValuesBeyondInt32AreClamped",
     kPs + "%%BoundingBox: 99999999999 -99999999999 0 0\n%%EOF\n",
     true,
     {INT_MAX, INT_MIN, 0, 0}},
    {"ExtraBlanksBetweenValues",
     kPs + "%%BoundingBox:    1   2  3 4  \n%%EOF\n",
     true,
     {1, 2, 3, 4}},
    // The character after the keyword is passed over, whatever it is.
    {"TabAfterTheKeyword", kPs + "%%BoundingBox:\t1 2 3 4\n%%EOF\n", true, {1, 2, 3, 4}},
    {"NoBlankAfterTheKeyword", kPs + "%%BoundingBox:11 2 3 4\n%%EOF\n", true, {1, 2, 3, 4}},
    {"TabsBelongToWords", kPs + "%%BoundingBox: 1\t2 3 4\n%%EOF\n", true, {1, 3, 4, 0}},
    {"WithinALineTheKeywordOrderDecides",
     kPs + "%%HiResBoundingBox: 9 9 9 9 %%BoundingBox: 1 2 3 4\n%%EOF\n",
     true,
     {1, 2, 3, 4}},
    {"EpsIsAccepted", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n", true, {0, 0, 10, 10}},
    {"Version2IsNotScanned", "%!PS-Adobe-2.0\n%%BoundingBox: 0 0 10 10\n", false, {0, 0, 0, 0}},
    {"CommentInsideBinaryIsNotUsed",
     kPs + "%%BeginBinary: 30\n%%BoundingBox: 9 9 9 9\n%%EndBinary\n%%BoundingBox: 1 1 2 2\n",
     true,
     {1, 1, 2, 2}},
};
INSTANTIATE_TEST_SUITE_P(Cases, FindBoundingBoxTest, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file resets the box to default zeros and leaves the comment index empty.
TEST(FindBoundingBoxFailureTest, MissingFileGivesZerosAndFalse) {
  PageIndexer indexer;
  RecordingProgress progress;
  BoundingBox box{1, 2, 3, 4};
  EXPECT_FALSE(indexer.FindBoundingBox("/nonexistent/folvane/page.eps", box, progress));
  EXPECT_EQ(box, BoundingBox{});
  EXPECT_TRUE(indexer.CommentIndex().empty());
}

// About 2.5 million bytes of padding separate the "(atend)" value from the trailer, yet the
// trailer's box is still found, so the end of the file is read as well as its head.
TEST(FindBoundingBoxFailureTest, TrailerBeyondTheHeadIsFoundInTheTail) {
  TempDir dir;
  const std::string path = dir.File("big.ps");
  std::string bytes = kPs + "%%BoundingBox: (atend)\n";
  bytes.resize(2500000, ' ');
  bytes += "\n%%Trailer\n%%BoundingBox: 0 0 612 792\n%%EOF\n";
  WriteBytes(path, bytes);
  PageIndexer indexer;
  RecordingProgress progress;
  BoundingBox box;
  EXPECT_TRUE(indexer.FindBoundingBox(path, box, progress));
  EXPECT_EQ(box, (BoundingBox{0, 0, 612, 792}));
}

// Text to split, the word number n counted from 1, the expected result, and the word expected when
// found.
struct WordCase {
  std::string text;
  int n;
  bool found;
  std::string word;
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << "\"" << c.text << "\" " << c.n; }

class WordAtTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordAtTest, SplitsOnBlanksOnly) {
  const WordCase& c = GetParam();
  // Only found cases check the word, so what WordAt leaves in it on failure is not tested.
  std::string word = "previous";
  EXPECT_EQ(WordAt(c.text, c.n, word), c.found) << "\"" << c.text << "\" " << c.n;
  if (c.found) {
    EXPECT_EQ(word, c.word);
  }
}

// Words are split on spaces only, so in "a\tb c" the first word is "a\tb" and the second is "c".
// The number 0 and INT_MAX return false, as 5 does for a four-word text, and empty or all-blank
// text has no first word.
const WordCase kWordCases[] = {
    {"0 0 595 842", 1, true, "0"},
    {"0 0 595 842", 3, true, "595"},
    {"0 0 595 842", 4, true, "842"},
    {"0 0 595 842", 5, false, ""},
    {"   lead   and  trail   ", 1, true, "lead"},
    {"   lead   and  trail   ", 3, true, "trail"},
    {"   lead   and  trail   ", 4, false, ""},
    {"", 1, false, ""},
    {"     ", 1, false, ""},
    {"a\tb c", 1, true, "a\tb"},
    {"a\tb c", 2, true, "c"},
    {"(atend)", 1, true, "(atend)"},
    {"one", 0, false, ""},
    {"one two", INT_MAX, false, ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, WordAtTest, ::testing::ValuesIn(kWordCases));

}  // namespace
}  // namespace folvane
