// The indexer's buffered scan against the plain transcription of the block scan
// (reference_scan.h), on generated page files full of the things that meet at block
// edges: comments of every kind, skip sections and their ends, continuation and
// over-long lines, binary bytes, mixed line ends and DOS EPS headers.
#include <gtest/gtest.h>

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

// Generates seeded random page files for comparing the indexer's scan with the reference
// transcription. Each file mixes pieces that meet at 10000-byte block edges: DSC comments,
// skip-section openers and closers, continuation and over-long lines, binary bytes, mixed line
// ends, and sometimes a DOS EPS header. ExpectSameAsReference writes each file and checks that
// IndexFile's result and CommentIndex match ReferenceIndex under several flag settings. The three
// tests differ only in file size and layout: small files, files near the 1000000-byte head limit,
// and an EPS whose PostScript starts past that limit.
class PageFileGenerator {
 public:
  explicit PageFileGenerator(unsigned seed) : random_(seed) {}

  std::string Make(std::size_t target) {
    // A leading line end (1 in 10) makes the first line empty, which both scans must skip. One
    // line end in eight is left out, so pieces can share a line.
    std::string bytes;
    if (Chance(10)) bytes += LineEnd();
    bytes += Chance(10) ? "%!PS-Adobe-3.0 EPSF-3.0" : "%!PS-Adobe-3.0";
    bytes += LineEnd();
    while (bytes.size() < target) {
      bytes += Piece();
      if (!Chance(8)) bytes += LineEnd();
    }
    // The offset is 30 to 69, with zero padding up to it. The length may fall short of the section
    // (1 in 3) or run 20000 past it (1 in 5), so data_end can lie inside the section or beyond the
    // file.
    if (Chance(8)) {  // a DOS EPS binary header before the PostScript section
      const std::uint32_t offset = 30 + Below(40);
      std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
      if (Chance(3)) length = Below(length + 1);
      if (Chance(5)) length += 20000;
      std::string header = DosEpsHeader(offset, length);
      header.resize(offset, '\0');
      bytes = header + bytes + Binary(Below(30000));
    }
    return bytes;
  }

 private:
  bool Chance(unsigned one_in) { return random_() % one_in == 0; }
  // Returns 0 for n == 0 so the modulo never divides by zero.
  std::uint32_t Below(std::uint32_t n) { return n == 0 ? 0 : random_() % n; }
  std::string Pick(const std::vector<std::string>& from) { return from[Below(from.size())]; }

  std::string LineEnd() { return Pick({"\n", "\n", "\r\n", "\r"}); }

  std::string Binary(std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random_() & 0xFF);
    return bytes;
  }

  std::string Piece() {
    switch (Below(12)) {
      case 0:
      case 1:
        return Pick({"%%BoundingBox: 0 0 612 792", "%%BoundingBox: (atend)", "%%PlateColor: Cyan",
                     "%%Title: test", "%%Page: 1 1", "%%Trailer", "%%EOF", "%%EndComments",
                     "%%DocumentProcessColors: Cyan"});
      case 2:
        return Pick({"%%BeginBinary: 120", "%%BeginFont: Demo", "%%BeginData: 20 Hex Bytes",
                     "%%BeginDataCountAtEnd: 5", "%AI9_PrivateDataBegin", "%%BeginData"});
      case 3:
        return Pick({"%%EndBinary", "%%EndFont", "%%EndData", "%AI9_PrivateDataEnd", "%%End",
                     "%%EndDataCountAtEnd"});
      case 4:
        // About one in four continuations is up to 2499 characters, past the reference's
        // 1024-character line cap and across block edges.
        return "%%+" + std::string(Below(Chance(4) ? 2500 : 80), '+');
      case 5:
        // Makes lines of 73 to 88 characters, straddling the under-79-character rule.
        return "%%T" + std::string(70 + Below(16), 't');
      case 6:
        return Pick(
            {"%!x", "% x", "%[x", "%1x", "%%lower", "%", "%%", "%%%X", "%Upper", "%+c", "%%%%"});
      case 7:
        return Pick({"0 0 moveto % note", "x %%End y", "a %AI9_PrivateDataEnd b",
                     "(100%) show %%Title: no", "q%%Q"});
      case 8:
        return Binary(Below(300));
      case 9:
        // Runs of up to 11999 bytes can be longer than a whole block.
        return std::string(Below(Chance(10) ? 12000 : 200), 'x');
      default:
        return "1 2 3 4 rectfill";
    }
  }

  std::mt19937 random_;
};

void ExpectSameAsReference(const std::string& bytes, const std::string& path, unsigned seed) {
  WriteBytes(path, bytes);
  struct Flags {
    bool whole;
    bool eps;
  };
  // Whole-file scanning without accepting EPS is not among the combinations.
  for (Flags flags : {Flags{false, false}, Flags{false, true}, Flags{true, true}}) {
    PageIndexer indexer;
    RecordingProgress progress;
    const bool scanned = indexer.IndexFile(path, flags.whole, flags.eps, progress);
    const testing::ReferenceScan expected = ReferenceIndex(bytes, flags.whole, flags.eps);
    ASSERT_EQ(scanned, expected.scanned) << "seed " << seed;
    ASSERT_EQ(indexer.CommentIndex(), expected.index)
        << "seed " << seed << ", size " << bytes.size() << ", whole " << flags.whole;
  }
}

TEST(ScanEquivalenceTest, SmallFilesOfSeveralBlocks) {
  TempDir dir;
  const std::string path = dir.File("page.ps");
  for (unsigned seed = 1; seed <= 300; ++seed) {
    PageFileGenerator generator(seed);
    ExpectSameAsReference(generator.Make(1000 + seed * 150), path, seed);
    // Stops at the first failing seed, so the report names only that seed.
    if (HasFatalFailure()) return;
  }
}

TEST(ScanEquivalenceTest, LargeFilesUnderTheHeadAndTailRule) {
  TempDir dir;
  const std::string path = dir.File("page.ps");
  for (unsigned seed = 1001; seed <= 1006; ++seed) {
    PageFileGenerator generator(seed);
    // Even seeds give 999000, 1017000 and 1035000 bytes, around the 1000000-byte limit. Odd seeds
    // add 500000, giving files of about 1.5 MB.
    ExpectSameAsReference(generator.Make(990000 + (seed - 1001) * 9000 + (seed % 2) * 500000), path,
                          seed);
    if (HasFatalFailure()) return;
  }
}

TEST(ScanEquivalenceTest, DosEpsWhosePostScriptFollowsALargePreview) {
  TempDir dir;
  const std::string path = dir.File("page.eps");
  for (unsigned seed = 2001; seed <= 2003; ++seed) {
    PageFileGenerator generator(seed);
    const std::string section = generator.Make(60000);
    // The section starts at 1200000, past the head limit, after 0x7F padding. The 3000 trailing
    // spaces lie beyond data_end.
    std::string bytes = DosEpsHeader(1200000, static_cast<std::uint32_t>(section.size()));
    bytes.resize(1200000, '\x7F');
    ExpectSameAsReference(bytes + section + std::string(3000, ' '), path, seed);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace folvane
