// Page files that are no page files: random bytes, a 50 MB file without line ends,
// a comment line of 1 MB, DOS EPS headers that point past the file, directories,
// pipes, devices and files that cannot be read. No crash, no hang, bounded work
// and memory, and false with a reason where nothing can be scanned.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "publications/indexer.h"
#include "publications/page_files.h"
#include "publications/reference_scan.h"
#include "support/recording_operator.h"

namespace folvane {
namespace {

using testing::DosEpsHeader;
using testing::RecordingProgress;
using testing::ReferenceIndex;
using testing::TempDir;
using testing::WriteBytes;

// The 15-byte PostScript 3 header, so the first comment after it sits at offset 15 in the expected
// indexes.
const std::string kPs = "%!PS-Adobe-3.0\n";

// A fixed seed gives the same bytes on every run, so a failure can be reproduced.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

/// Every index line is an offset inside the file, a comma and at most 1024 bytes;
/// the offsets ascend, each comment being found once.
void ExpectWellFormed(const std::vector<std::string>& index, std::size_t file_size) {
  // Entries 0 and 1 are the index's title and the first line, so checks start at entry 2; previous
  // is compared only from the second checked entry on.
  unsigned long long previous = 0;
  for (std::size_t i = 2; i < index.size(); ++i) {
    const std::size_t comma = index[i].find(',');
    ASSERT_NE(comma, std::string::npos) << i;
    const unsigned long long offset = std::stoull(index[i].substr(0, comma));
    EXPECT_LT(offset, file_size) << index[i].substr(0, 40);
    if (i > 2) {
      EXPECT_GT(offset, previous) << index[i].substr(0, 40);
    }
    previous = offset;
    EXPECT_LE(index[i].size() - comma - 1, 1024u);
  }
}

// Three seeds, each with and without a header and with both whole settings. IndexFile must match
// ReferenceIndex in both its result and its index, and only the bytes with a header may be
// scanned.
TEST(RandomBytesTest, RandomPageFileIsRefusedOrScannedLikeTheReference) {
  TempDir dir;
  const std::string path = dir.File("random.ps");
  for (unsigned seed = 1; seed <= 3; ++seed) {
    for (const std::string& prefix : {std::string(), kPs}) {
      const std::string bytes = prefix + RandomBytes(1200000, seed);
      WriteBytes(path, bytes);
      for (bool whole : {false, true}) {
        PageIndexer indexer;
        RecordingProgress progress;
        const bool scanned = indexer.IndexFile(path, whole, true, progress);
        const testing::ReferenceScan expected = ReferenceIndex(bytes, whole, true);
        EXPECT_EQ(scanned, expected.scanned) << seed;
        EXPECT_EQ(indexer.CommentIndex(), expected.index) << seed << " " << whole;
        EXPECT_EQ(scanned, !prefix.empty());
        ExpectWellFormed(indexer.CommentIndex(), bytes.size());
      }
    }
  }
}

class NoLineEndsTest : public ::testing::Test {
 protected:
  // 50,000,000 bytes, shared by both tests of this fixture.
  static constexpr std::size_t kSize = 50u * 1000 * 1000;
  TempDir dir_;
};

// Only "%" bytes and no line end give no valid header, so the scan is refused. The index still
// holds its title and, at offset 0, the first line cut to 10000 characters.
TEST_F(NoLineEndsTest, FirstLineIsCutAt10000Characters) {
  const std::string path = dir_.File("flat.ps");
  WriteBytes(path, std::string(kSize, '%'));
  PageIndexer indexer;
  RecordingProgress progress;
  EXPECT_FALSE(indexer.IndexFile(path, true, true, progress));
  ASSERT_EQ(indexer.CommentIndex().size(), 2u);
  EXPECT_EQ(indexer.CommentIndex()[1], "0," + std::string(10000, '%'));
}

TEST_F(NoLineEndsTest, OneLineOf50MegabytesIsScannedInBoundedWork) {
  // Every block starts inside the one long line, on a "%" that counts as a line
  // start; each such comment is read no further than the 1024 characters kept.
  const std::string path = dir_.File("flat.ps");
  // Repeated without any line end, so wherever a block starts it lands inside comment-like text.
  const std::string pattern = "%%+ continued";
  std::string bytes = kPs;
  bytes.reserve(kSize + pattern.size());
  while (bytes.size() < kSize) bytes += pattern;
  const std::size_t size = bytes.size();
  WriteBytes(path, bytes);
  // Frees the 50 MB copy before the scans run.
  bytes = std::string();
  std::string first_comment;
  while (first_comment.size() < 1024) first_comment += pattern;
  first_comment.resize(1024);

  for (bool whole : {false, true}) {
    PageIndexer indexer;
    RecordingProgress progress;
    ASSERT_TRUE(indexer.IndexFile(path, whole, false, progress));
    const std::vector<std::string>& index = indexer.CommentIndex();
    // The checks bound the blocks read: at most 102 for the head alone and 5003 for the whole
    // file. The index may grow by at most one entry per check.
    EXPECT_LE(progress.checks, whole ? 5003 : 102);
    EXPECT_LE(index.size(), 2u + static_cast<std::size_t>(progress.checks)) << whole;
    ASSERT_GT(index.size(), 2u);
    EXPECT_EQ(index[2], "15," + first_comment);
    ExpectWellFormed(index, size);
  }
}

TEST(LongCommentTest, CommentLineOfOneMegabyteIsCutAndTheScanGoesOn) {
  TempDir dir;
  const std::string path = dir.File("long.ps");
  // Two lines of a million bytes each. The "%%+" line is kept, cut to 1024 characters, and the
  // "%%A" line gets no entry. The title's offset is bytes.size() - 15 because "%%Title: after\n"
  // is 15 bytes long.
  const std::string long_line = "%%+" + std::string(1000000, 'y');
  const std::string bytes =
      kPs + long_line + "\n%%A" + std::string(1000000, 'z') + "\n%%Title: after\n";
  WriteBytes(path, bytes);
  PageIndexer indexer;
  RecordingProgress progress;
  ASSERT_TRUE(indexer.IndexFile(path, true, false, progress));
  const std::vector<std::string> expected = {"Folvane Indexer V1.0", "0,%!PS-Adobe-3.0",
                                             "15," + long_line.substr(0, 1024),
                                             std::to_string(bytes.size() - 15) + ",%%Title: after"};
  EXPECT_EQ(indexer.CommentIndex(), expected);
}

// A broken DOS EPS header case: the file bytes, the expected IndexFile result and the exact index.
struct HeaderCase {
  const char* name;
  std::string bytes;
  bool scanned;
  std::vector<std::string> index;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class BrokenDosHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(BrokenDosHeaderTest, HeaderPointingAnywhereIsSafe) {
  const HeaderCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("broken.eps");
  WriteBytes(path, c.bytes);
  PageIndexer indexer;
  RecordingProgress progress;
  EXPECT_EQ(indexer.IndexFile(path, false, true, progress), c.scanned);
  EXPECT_EQ(indexer.CommentIndex(), c.index);
  // Besides the fixed table, each case must also agree with ReferenceIndex, with the head only and
  // EPS accepted.
  const testing::ReferenceScan reference = ReferenceIndex(c.bytes, false, true);
  EXPECT_EQ(indexer.CommentIndex(), reference.index);
}

// A section whose lines are 24 and 23 bytes long. Placed at offset 30, its comments fall at 30 +
// 24 = 54 and 54 + 23 = 77.
const std::string kSection = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n%%EOF\n";

// When the section lies inside the file, its first line is still listed at offset 0 while later
// comments carry file offsets. An offset or header outside the file leaves only the title and an
// empty "0," entry.
const HeaderCase kHeaderCases[] = {
    {"OffsetPastTheEnd",
     DosEpsHeader(1000000, 10) + kSection,
     false,
     {"Folvane Indexer V1.0", "0,"}},
    {"OffsetAtTheLargestValue",
     DosEpsHeader(0xFFFFFFFF, 0xFFFFFFFF) + kSection,
     false,
     {"Folvane Indexer V1.0", "0,"}},
    {"LengthPastTheEnd",
     DosEpsHeader(30, 0x7FFFFFFF) + kSection,
     true,
     {"Folvane Indexer V1.0", "0,%!PS-Adobe-3.0 EPSF-3.0", "54,%%BoundingBox: 0 0 1 1",
      "77,%%EOF"}},
    {"ZeroLength",
     DosEpsHeader(30, 0) + kSection,
     true,
     {"Folvane Indexer V1.0", "0,%!PS-Adobe-3.0 EPSF-3.0", "54,%%BoundingBox: 0 0 1 1",
      "77,%%EOF"}},
    {"OffsetZeroReadsTheHeaderAsText",
     DosEpsHeader(0, 100) + kSection,
     false,
     {"Folvane Indexer V1.0", "0," + DosEpsHeader(0, 100) + "%!PS-Adobe-3.0 EPSF-3.0"}},
    {"TruncatedHeader",
     std::string("\xC5\xD0\xD3\xC6\x1E", 5),
     false,
     {"Folvane Indexer V1.0", "0,"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, BrokenDosHeaderTest, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A directory gets its own error, an index holding only the title and an empty first-line entry,
// and FindBoundingBox refuses it too.
TEST(NotAPageFileTest, DirectoryIsRefused) {
  TempDir dir;
  PageIndexer indexer;
  RecordingProgress progress;
  EXPECT_FALSE(indexer.IndexFile(dir.path(), true, true, progress));
  EXPECT_EQ(indexer.CommentIndex(), (std::vector<std::string>{"Folvane Indexer V1.0", "0,"}));
  EXPECT_EQ(indexer.Error(), "the file is a directory");
  BoundingBox box;
  EXPECT_FALSE(indexer.FindBoundingBox(dir.path(), box, progress));
}

TEST(NotAPageFileTest, PipeAndDeviceAreRefusedWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir.File("pipe.ps");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Reading would hang on the fifo, which has no writer, and /dev/zero never ends, so both must be
  // refused as non-regular files before any read.
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    PageIndexer indexer;
    RecordingProgress progress;
    EXPECT_FALSE(indexer.IndexFile(path, true, true, progress)) << path;
    EXPECT_EQ(indexer.CommentIndex(), (std::vector<std::string>{"Folvane Indexer V1.0", "0,"}));
    EXPECT_EQ(indexer.Error(), "the file is not a regular file");
  }
}

TEST(NotAPageFileTest, MissingFileAndDanglingLinkLeaveTheIndexEmpty) {
  TempDir dir;
  const std::string link = dir.File("dangling.ps");
  ASSERT_EQ(::symlink(dir.File("gone.ps").c_str(), link.c_str()), 0);
  // A missing file, a dangling link and an empty path all report a missing file. They leave the
  // index fully empty, without even the title, and set no progress caption.
  for (const std::string& path : {dir.File("missing.ps"), link, std::string()}) {
    PageIndexer indexer;
    RecordingProgress progress;
    EXPECT_FALSE(indexer.IndexFile(path, false, false, progress));
    EXPECT_TRUE(indexer.CommentIndex().empty());
    EXPECT_EQ(indexer.Error(), "the file does not exist");
    EXPECT_TRUE(progress.caption.empty());  // nothing else happens
  }
}

/// Runs the check in a child process without root's right to read anything.
TEST(NotAPageFileTest, UnreadableFileIsRefused) {
  TempDir dir;
  // The directory stays searchable so the child, once it is no longer root, can still reach the
  // file; the file's mode 0 is what blocks reading.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string path = dir.File("locked.ps");
  WriteBytes(path, kPs + "%%Title: locked\n");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);

  // Forked so that dropping root does not affect later tests. The child reports through _exit
  // codes because gtest assertions in a child process do not reach the parent.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // As root, a mode-0 file would still be readable, so root first switches to group and user
    // 65534; failing that gives code 10.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    PageIndexer indexer;
    RecordingProgress progress;
    if (indexer.IndexFile(path, false, false, progress)) ::_exit(11);
    if (indexer.CommentIndex() != std::vector<std::string>{"Folvane Indexer V1.0", "0,"})
      ::_exit(12);
    if (indexer.Error().find("Permission denied") == std::string::npos) ::_exit(13);
    ::_exit(0);
  }
  int status = 0;
  // Codes 10 to 13 from the child are explained in the message below.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot drop root, 11: scanned, 12: index, 13: error";
}

}  // namespace
}  // namespace folvane
