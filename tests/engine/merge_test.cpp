/*
 * Tests the page merge: block and line copies of a page file into a JobOutput, the raw line
 * reader, page labels, include files, the per-page decision and ReplaceAll. The output is reached
 * either as a plain file, whose bytes are copied in the kernel, or as a device. MergeRun writes
 * the page into a temporary folder, opens the output beside it and hands each copy a MergeContext
 * over its own window, operator, buffers and run flag. Tests read the output back through Written.
 * RecordingRunWindow keeps the logged lines, progress positions and pump count, and can ask for an
 * abort or clear the run flag at a chosen pump, which is how every abort path is driven. The
 * buffered line reader is checked against a one-byte-at-a-time model over a large generated file.
 */
#include "engine/merge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/job_settings.h"
#include "engine/job_output.h"
#include "engine/run_window.h"
#include "support/recording_operator.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::ReadFile;
using testing::RecordingOperator;
using testing::TempDir;
using testing::WriteFile;

/// Records what a copy shows; asks for an abort from the `abort_at`-th pump on.
class RecordingRunWindow final : public RunWindow {
 public:
  void Log(std::string_view line) override { lines.emplace_back(line); }
  void ShowSource(std::string_view) override {}
  void ShowDestination(std::string_view) override {}
  // The minimum must be 0 on every call; each position is kept in order, so tests can check one
  // entry per block or line plus the closing one.
  void SetProgress(long long minimum, long long maximum, long long position) override {
    EXPECT_EQ(minimum, 0);
    last_maximum = maximum;
    positions.push_back(position);
  }
  void ShowPageValues(const PageValues&) override {}
  // Counts every call. From clear_flag_at on it clears the run flag the copy shares, while
  // returning "go on", just as the Abort button does. From abort_at on it answers "abort" itself.
  bool Pump() override {
    ++pumps;
    if (clear_flag_at > 0 && pumps >= clear_flag_at && run_flag) *run_flag = false;
    return abort_at > 0 && pumps >= abort_at;
  }

  std::vector<std::string> lines;
  std::vector<long long> positions;
  // Stays -1 if SetProgress is never called.
  long long last_maximum = -1;
  int pumps = 0;
  int abort_at = 0;       ///< Pump answers "abort" from this call on (0: never)
  int clear_flag_at = 0;  ///< the Abort button clears the run flag at this call
  // Left null, the pump never touches any flag.
  bool* run_flag = nullptr;
};

/// How the copy's output is reached: a plain file (bytes copied in the kernel)
/// or the same file opened the way a device is (every byte through the buffer).
enum class Sink { KernelCopy, Buffered };

std::string SinkName(Sink sink) { return sink == Sink::KernelCopy ? "Kernel" : "Buffered"; }

/// A page file in a temporary folder, copied into an output file beside it.
class MergeRun {
 public:
  // Builds page.eps and job.imf in one temporary folder; any failure to open is reported but does
  // not stop construction, so the test's own checks show it.
  explicit MergeRun(const std::string& page, Sink sink = Sink::KernelCopy) {
    page_path_ = dir_.File("page.eps");
    output_path_ = dir_.File("job.imf");
    WriteFile(page_path_, page);
    std::string error;
    if (sink == Sink::KernelCopy) {
      output_ = CreateFileOutput(output_path_, error);
    } else {
      // The buffered case opens an existing, empty file the way a device is opened, so the file is
      // written empty first.
      WriteFile(output_path_, "");
      output_ = OpenDeviceOutput(output_path_, output_path_, error);
    }
    EXPECT_TRUE(output_) << error;
    source_ = ::open(page_path_.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(source_, 0);
  }
  ~MergeRun() {
    if (source_ >= 0) ::close(source_);
  }

  // The context names this run's output, window, operator, run flag and buffers, so changes a copy
  // makes to run_ok are seen through run.run_ok afterwards.
  MergeContext Context() { return MergeContext{*output_, window, op, run_ok, &buffers}; }
  int Source() const { return source_; }
  JobOutput& Output() { return *output_; }
  const TempDir& Dir() const { return dir_; }

  /// Closes the output and returns what it holds.
  std::string Written() {
    // Closes before reading, so the file holds everything the copy wrote.
    output_->Close(true);
    return ReadFile(output_path_);
  }

  RecordingRunWindow window;
  RecordingOperator op;
  MergeBuffers buffers;
  bool run_ok = true;

 private:
  TempDir dir_;
  std::string page_path_, output_path_;
  std::unique_ptr<JobOutput> output_;
  int source_ = -1;
};

/// The header of an EPS file with a binary preview whose PostScript section is
/// `length` bytes at `offset`.
std::string EpsHeader(std::uint32_t offset, std::uint32_t length) {
  // The header is the four-byte marker, six 32-bit fields written low byte first, and two checksum
  // bytes: 4 + 24 + 2 = 30 bytes, so a section at offset 30 begins right after it.
  std::string header = "\xC5\xD0\xD3\xC6";
  // The PostScript, metafile and TIFF sections' offsets and lengths.
  for (const std::uint32_t value : {offset, length, 0u, 0u, 0u, 0u})
    for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<char>(value >> shift));
  header.append("\xFF\xFF");  // checksum
  return header;
}

/// An EPS file: header, 2 bytes of preview before the section's offset of 32,
/// the section, then a preview after it.
std::string Eps(const std::string& section) {
  std::string file = EpsHeader(32, static_cast<std::uint32_t>(section.size()));
  // Two filler bytes bring the 30-byte header up to the section's offset of 32; they must never
  // reach the output.
  file.resize(32, '\x01');
  // The trailing preview holds a Ctrl-D, a CR and a 0xFF byte, so any copy that ran past the
  // section's length would show them.
  return file + section + "TIFF-PREVIEW\x04\r\xFF";
}

// All 256 byte values twice, with a bare CR, a CR LF and an LF between. It starts with byte 0 and
// ends with 0xFF, so block mode's end-byte rule never applies and the copy must equal the input.
std::string AllByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes + "\rbare CR\r\nCR LF\n" + bytes;
}

// --- Block and line mode over the same page files ---------------------------------

struct CopyCase {
  const char* name;
  std::string page;
  std::string block_mode;
  std::string line_mode;
};

// Block mode keeps every byte except a Ctrl-D as the very first or last copied byte, which becomes
// a space. Line mode drops Ctrl-D and Ctrl-Z anywhere, since they end lines, keeps CR and LF as
// they come, adds a '%' before each "%%CompFileType:" and drops the rest of a line from its first
// zero byte. An EPS with a binary preview copies only its section. A section past the end, of
// length 0, or a header shorter than 30 bytes gives nothing; a length past the end copies to the
// file's end.
const CopyCase kCopyCases[] = {
    {"Empty", "", "", ""},
    {"LineEndsAsTheyCome", "a\r\nb\rc\nd", "a\r\nb\rc\nd", "a\r\nb\rc\nd"},
    {"CtrlDAtBothEnds", "\x04%!PS\r\nshowpage\r\n\x04", " %!PS\r\nshowpage\r\n ",
     "%!PS\r\nshowpage\r\n"},
    {"OnlyACtrlD", "\x04", " ", ""},
    {"CtrlDAndCtrlZInside",
     "a\x04"
     "b\x1A"
     "c",
     "a\x04"
     "b\x1A"
     "c",
     "abc"},
    {"OpiComment", "%%CompFileType: Separated\r\n%%CompFileType:x %%CompFileType:y\n",
     "%%CompFileType: Separated\r\n%%CompFileType:x %%CompFileType:y\n",
     "%%%CompFileType: Separated\r\n%%%CompFileType:x %%%CompFileType:y\n"},
    {"ZeroByteCutsTheLine", std::string("ab\0cd\r\nef", 9), std::string("ab\0cd\r\nef", 9),
     "ab\r\nef"},
    {"EpsSection", Eps("%!PS-Adobe EPSF\r\nshowpage\r\n"), "%!PS-Adobe EPSF\r\nshowpage\r\n",
     "%!PS-Adobe EPSF\r\nshowpage\r\n"},
    {"EpsSectionWithCtrlDs", Eps("\x04%!PS\n\x04"), " %!PS\n ", "%!PS\n"},
    {"EpsSectionPastTheEnd", EpsHeader(5000, 100) + "%!PS rest of file", "", ""},
    {"EpsLengthPastTheEnd", EpsHeader(30, 0xFFFFFFF0u) + "%!PS\r\nend", "%!PS\r\nend",
     "%!PS\r\nend"},
    {"EpsHeaderCutShort", "\xC5\xD0\xD3\xC6\x20\x00", "", ""},
    {"EpsEmptySection", EpsHeader(30, 0) + "%!PS", "", ""},
};

// Each case runs against both sinks.
class CopyTest : public ::testing::TestWithParam<std::tuple<CopyCase, Sink>> {};

// The progress maximum and the final position are the whole file's size, also for an EPS whose
// copied section is smaller; nothing may reach the operator.
TEST_P(CopyTest, BlockModeCopiesTheBytesWithItsCtrlDRule) {
  const auto& [c, sink] = GetParam();
  MergeRun run(c.page, sink);
  EXPECT_TRUE(CopyBlocks(run.Context(), run.Source()));
  EXPECT_TRUE(run.run_ok);
  EXPECT_EQ(run.Written(), c.block_mode);
  EXPECT_TRUE(run.op.messages.empty());
  EXPECT_EQ(run.window.last_maximum, static_cast<long long>(c.page.size()));
  ASSERT_FALSE(run.window.positions.empty());
  EXPECT_EQ(run.window.positions.back(), static_cast<long long>(c.page.size()));
}

// Line mode is held to the same final position, the whole file's size.
TEST_P(CopyTest, LineModeCopiesLinesWithItsCorrections) {
  const auto& [c, sink] = GetParam();
  MergeRun run(c.page, sink);
  EXPECT_TRUE(CopyLines(run.Context(), run.Source()));
  EXPECT_TRUE(run.run_ok);
  EXPECT_EQ(run.Written(), c.line_mode);
  EXPECT_TRUE(run.op.messages.empty());
  ASSERT_FALSE(run.window.positions.empty());
  EXPECT_EQ(run.window.positions.back(), static_cast<long long>(c.page.size()));
}

// Test names join the case and sink, e.g. "EmptyKernel" or "OpiCommentBuffered".
INSTANTIATE_TEST_SUITE_P(Pages, CopyTest,
                         ::testing::Combine(::testing::ValuesIn(kCopyCases),
                                            ::testing::Values(Sink::KernelCopy, Sink::Buffered)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  SinkName(std::get<1>(info.param));
                         });

TEST(BlockCopy, PassesEveryByteValueThrough) {
  for (const Sink sink : {Sink::KernelCopy, Sink::Buffered}) {
    MergeRun run(AllByteValues(), sink);
    ASSERT_TRUE(CopyBlocks(run.Context(), run.Source()));
    EXPECT_EQ(run.Written(), AllByteValues()) << SinkName(sink);
  }
}

// The third line has two comments but logs once, and the "%%Title" line logs nothing: one entry
// per line that was changed.
TEST(LineCopy, LogsEachCorrectedLine) {
  MergeRun run("%%CompFileType: Separated\n%%Title: x\n%%CompFileType: a %%CompFileType: b\n");
  ASSERT_TRUE(CopyLines(run.Context(), run.Source()));
  EXPECT_EQ(run.window.lines,
            (std::vector<std::string>{"OPI comment corrected", "OPI comment corrected"}));
}

// 5000 / 1024 = 4.88, logged as 4: the size is rounded down.
TEST(BlockCopy, LogsTheFileSizeInWholeKilobytes) {
  MergeRun run(std::string(5000, 'x'));
  ASSERT_TRUE(CopyBlocks(run.Context(), run.Source()));
  EXPECT_EQ(run.window.lines, std::vector<std::string>{"File Size: 4 Kb"});
}

// --- Large pages ---------------------------------------------------------------

/// Bytes that look like binary page data: every value, bare CRs, no Ctrl-D at the
/// start or the end.
std::string BinaryPage(std::size_t size) {
  std::string page(size, '\0');
  std::uint32_t x = 12345;
  for (char& c : page) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  // Both ends are forced to 'P', since a Ctrl-D there would be blanked and the copy would no
  // longer equal the page.
  if (!page.empty()) page.front() = page.back() = 'P';
  return page;
}

class LargeBlockTest : public ::testing::TestWithParam<Sink> {};

// A file of exactly one block fills the first read, and the end is only seen on a second read that
// returns nothing. Both reads pump and report progress, and a closing progress at the size
// follows.
TEST_P(LargeBlockTest, AFileOfExactlyOneBlockIsOneFullBlockAndAnEmptyRead) {
  const std::string page = BinaryPage(kBlockSize);
  MergeRun run(page, GetParam());
  ASSERT_TRUE(CopyBlocks(run.Context(), run.Source()));
  EXPECT_TRUE(run.Written() == page);
  const auto size = static_cast<long long>(kBlockSize);
  // Two blocks pumped (the full one and the empty read), then the final position.
  EXPECT_EQ(run.window.positions, (std::vector<long long>{size, size, size}));
  EXPECT_EQ(run.window.pumps, 2);
}

TEST_P(LargeBlockTest, OnlyTheFirstAndLastByteOfThePageAreBlanked) {
  // Ctrl-D bytes at the block boundaries stay; those at the file's ends go, also
  // when the last block is a full one.
  std::string page = BinaryPage(2 * kBlockSize);
  page.front() = page.back() = '\x04';
  // Ctrl-Ds on both sides of the boundary between the two blocks must come through, because only
  // the file's first and last byte are blanked.
  page[kBlockSize - 1] = page[kBlockSize] = '\x04';
  MergeRun run(page, GetParam());
  ASSERT_TRUE(CopyBlocks(run.Context(), run.Source()));
  std::string expected = page;
  expected.front() = expected.back() = ' ';
  EXPECT_TRUE(run.Written() == expected);
  // Two full blocks plus the empty read that finds the end.
  EXPECT_EQ(run.window.pumps, 3);
}

TEST_P(LargeBlockTest, AnAbortStopsAfterTheBlockInHand) {
  const std::string page = BinaryPage(3 * kBlockSize + 100);
  MergeRun run(page, GetParam());
  // The second pump answers "abort" after the second block was written, so two blocks reach the
  // output. The copy itself clears run_ok, and its closing progress still reports the file's size.
  run.window.abort_at = 2;
  EXPECT_FALSE(CopyBlocks(run.Context(), run.Source()));
  EXPECT_FALSE(run.run_ok);
  EXPECT_EQ(run.window.pumps, 2);
  EXPECT_TRUE(run.Written() == page.substr(0, 2 * kBlockSize));
  EXPECT_EQ(run.window.positions.back(), static_cast<long long>(page.size()));
}

TEST_P(LargeBlockTest, TheAbortButtonClearingTheRunFlagStopsTheCopy) {
  const std::string page = BinaryPage(2 * kBlockSize + 100);
  MergeRun run(page, GetParam());
  // Here Pump never answers "abort"; the window only clears run_ok at the first pump, and the copy
  // must notice the flag and stop after one block.
  run.window.clear_flag_at = 1;
  run.window.run_flag = &run.run_ok;
  EXPECT_FALSE(CopyBlocks(run.Context(), run.Source()));
  EXPECT_EQ(run.window.pumps, 1);
  EXPECT_TRUE(run.Written() == page.substr(0, kBlockSize));
}

// The section ends at byte 32 + kBlockSize + 7, inside the second block. Two pumps show that once
// the section's length is copied, no further read for the file's end is made.
TEST_P(LargeBlockTest, ABinaryPreviewEpsLargerThanABlockCopiesItsSection) {
  const std::string section = BinaryPage(kBlockSize + 7);
  std::string page = Eps(section);
  MergeRun run(page, GetParam());
  ASSERT_TRUE(CopyBlocks(run.Context(), run.Source()));
  EXPECT_TRUE(run.Written() == section);
  EXPECT_EQ(run.window.pumps, 2);  // the section ends in the second block
}

INSTANTIATE_TEST_SUITE_P(Sinks, LargeBlockTest, ::testing::Values(Sink::KernelCopy, Sink::Buffered),
                         [](const auto& info) { return SinkName(info.param); });

TEST(BlockCopy, ACopyStartedAfterAnAbortCopiesNothing) {
  MergeRun run("%!PS\n");
  // With the flag already cleared on entry, both modes return false before writing anything.
  run.run_ok = false;
  EXPECT_FALSE(CopyBlocks(run.Context(), run.Source()));
  EXPECT_FALSE(CopyLines(run.Context(), run.Source()));
  EXPECT_EQ(run.Written(), "");
}

TEST(BlockCopy, WorksWithoutKeptBuffers) {
  MergeRun run("%!PS\n", Sink::Buffered);
  MergeContext context = run.Context();
  // With no kept buffers, the buffered sink must still copy the page.
  context.Buffers = nullptr;
  ASSERT_TRUE(CopyBlocks(context, run.Source()));
  EXPECT_EQ(run.Written(), "%!PS\n");
}

// --- Line mode in detail ----------------------------------------------------------

TEST(LineCopy, A25000ByteLineIsWrittenInPiecesWithoutLoss) {
  std::string line;
  for (int i = 0; i < 25000; ++i) line.push_back(static_cast<char>('a' + i % 26));
  const std::string page = line + "\r\nnext";
  // CopyLines must write back the byte the 10,000-byte limit took as a terminator, so the long
  // line arrives whole.
  MergeRun run(page);
  ASSERT_TRUE(CopyLines(run.Context(), run.Source()));
  EXPECT_EQ(run.Written(), page);

  // The reader gives pieces of 10,000 bytes, each ended by the byte after it.
  const int fd = run.Source();
  RawLineReader reader(fd, 0, page.size());
  std::string piece;
  // The first piece is bytes 0 to 9999 and byte 10000 ends it. The second runs from 10001 for
  // 10,000 bytes and is ended by byte 20001. The third is the 4998 bytes up to the CR at 25000,
  // and the fourth is the empty piece before the LF. Position after each piece: 10001, 20002,
  // 25001, 25002.
  const struct {
    std::size_t size;
    char terminator;
  } pieces[] = {{10000, line[10000]}, {10000, line[20001]}, {4998, '\r'}, {0, '\n'}};
  std::size_t at = 0;
  for (const auto& p : pieces) {
    ASSERT_TRUE(reader.ReadRawLine(piece));
    EXPECT_EQ(piece, page.substr(at, p.size));
    EXPECT_EQ(reader.Terminator(), static_cast<unsigned char>(p.terminator));
    at += p.size + 1;
    EXPECT_EQ(reader.Position(), at);
  }
  // The unterminated tail returns false but still hands back its bytes.
  EXPECT_FALSE(reader.ReadRawLine(piece));
  EXPECT_EQ(piece, "next");
  EXPECT_TRUE(reader.AtEnd());
}

TEST(LineCopy, ALineEndingInCtrlDAfter10000BytesLosesOnlyTheCtrlD) {
  // The Ctrl-D is the 10,001st byte, so the limit and the Ctrl-D rule meet on it; it is still
  // dropped like any Ctrl-D that ends a line.
  const std::string page = std::string(10000, 'x') + "\x04" + "y\n";
  MergeRun run(page);
  ASSERT_TRUE(CopyLines(run.Context(), run.Source()));
  EXPECT_EQ(run.Written(), std::string(10000, 'x') + "y\n");
}

/// The line reader as the one-byte-at-a-time loop it stands for.
struct ByteByByteLine {
  std::string line;
  bool ended;
  unsigned char terminator;
  // Offset just past the line's terminator, or the data's end for the unended last line.
  std::uint64_t position;
  std::size_t visible;  // bytes before the first zero
  bool comment;         // holds "%%"
};
// Cuts data into lines as the reader must. Every line found is returned in order, ending with one
// unended line, which is empty when the data ends right after a terminator.
std::vector<ByteByByteLine> ReadByteByByte(const std::string& data) {
  std::vector<ByteByByteLine> lines;
  std::size_t at = 0;
  for (;;) {
    ByteByByteLine l{"", false, 0, 0, 0, false};
    while (at < data.size()) {
      const auto byte = static_cast<unsigned char>(data[at++]);
      // The limit is tested after the byte is taken, so the byte that follows 10,000 collected
      // bytes becomes the terminator whatever its value.
      if (byte == 10 || byte == 13 || byte == 4 || byte == 26 || l.line.size() == 10000) {
        l.ended = true;
        l.terminator = byte;
        break;
      }
      l.line.push_back(static_cast<char>(byte));
    }
    l.position = at;
    // find gives npos when there is no zero byte; min turns that into the line's full length.
    l.visible = std::min(l.line.find('\0'), l.line.size());
    l.comment = l.line.find("%%") != std::string::npos;
    lines.push_back(l);
    if (!l.ended) return lines;
  }
}

TEST(LineCopy, TheBufferedReaderReadsLikeOneByteAtATime) {
  // Lines of every length up to beyond the limit, across many buffer refills.
  std::string data;
  std::uint32_t x = 7;
  const char ends[] = {'\n', '\r', '\x04', '\x1A'};
  // Some lines are long, most short; '%' and zero bytes fall anywhere in them.
  while (data.size() < 700000) {
    x = x * 1103515245u + 12345u;
    // The top four bits are zero for about one line in 16, which gets a length up to 22,999 and so
    // crosses the 10,000 limit up to twice. The others are under 100 bytes.
    const std::size_t length = (x >> 28) == 0 ? (x >> 8) % 23000 : (x >> 8) % 100;
    for (std::size_t i = 0; i < length; ++i) {
      x = x * 1103515245u + 12345u;
      const unsigned pick = (x >> 24) % 64;
      // About 1 byte in 64 is zero and 5 in 64 are '%'; the rest start at 'G', so no terminator
      // value is made inside a line.
      data.push_back(pick == 0 ? '\0' : pick < 6 ? '%' : static_cast<char>('A' + pick));
    }
    data.push_back(ends[(x >> 4) % 4]);
  }
  // The unterminated tail makes the last expected line one that did not end.
  data += "tail";
  TempDir dir;
  WriteFile(dir.File("page"), data);
  const int fd = ::open(dir.File("page").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  RawLineReader reader(fd, 0, data.size());
  // Every reader value is compared after every single read, so a refill in the middle of a line
  // cannot hide a difference.
  for (const ByteByByteLine& expected : ReadByteByByte(data)) {
    std::string line;
    ASSERT_EQ(reader.ReadRawLine(line), expected.ended) << expected.position;
    ASSERT_EQ(line, expected.line) << expected.position;
    if (expected.ended) {
      ASSERT_EQ(reader.Terminator(), expected.terminator);
    }
    ASSERT_EQ(reader.Position(), expected.position);
    ASSERT_EQ(reader.AtEnd(), !expected.ended);
    ASSERT_EQ(reader.LineSize(), expected.line.size());
    ASSERT_EQ(reader.VisibleSize(), expected.visible) << expected.position;
    ASSERT_EQ(reader.MayHoldComment(), expected.comment) << expected.position;
  }
  ::close(fd);
}

TEST(LineCopy, ProgressAndPumpFollowEveryLine) {
  MergeRun run("one\ntwo\r\n");
  ASSERT_TRUE(CopyLines(run.Context(), run.Source()));
  // "one", "two", "" ended by LF, then the read that finds nothing.
  EXPECT_EQ(run.window.positions, (std::vector<long long>{4, 8, 9, 9, 9}));
  // The four reads ("one", "two", the empty line and the one that finds nothing) pump; the fifth
  // position is the closing progress, without a pump.
  EXPECT_EQ(run.window.pumps, 4);
  EXPECT_EQ(run.window.last_maximum, 9);
}

TEST(LineCopy, AnAbortStopsAfterTheLineInHand) {
  MergeRun run("one\ntwo\nthree\nfour\n");
  // The second pump answers "abort", so only the two lines already read are written.
  run.window.abort_at = 2;
  EXPECT_FALSE(CopyLines(run.Context(), run.Source()));
  EXPECT_FALSE(run.run_ok);
  EXPECT_EQ(run.Written(), "one\ntwo\n");
}

// --- Failed writes ----------------------------------------------------------------

class FullDeviceTest : public ::testing::TestWithParam<bool> {};

TEST_P(FullDeviceTest, AWriteToAFullDeviceStopsTheCopy) {
  const bool block_mode = GetParam();
  TempDir dir;
  WriteFile(dir.File("page.ps"), "%!PS\nshowpage\n");
  std::string error;
  // /dev/full rejects every write, which drives the failed-write path of the device output.
  auto output = OpenDeviceOutput("/dev/full", "/dev/full", error);
  ASSERT_TRUE(output) << error;
  const int fd = ::open(dir.File("page.ps").c_str(), O_RDONLY);
  RecordingRunWindow window;
  RecordingOperator op;
  bool run_ok = true;
  // No buffers are given here, so the copy's failure path is taken without kept buffers.
  const MergeContext context{*output, window, op, run_ok};
  EXPECT_FALSE(block_mode ? CopyBlocks(context, fd) : CopyLines(context, fd));
  EXPECT_FALSE(run_ok);
  EXPECT_TRUE(output->Failed());
  // The failure must be recorded on the output, with its error code in the text.
  EXPECT_NE(output->ErrorText().find("(ErrorCode: 28)"), std::string::npos) << output->ErrorText();
  ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Modes, FullDeviceTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Block" : "Line"; });

TEST(BlockCopy, AFileThatCannotGrowFailsInTheKernelCopyToo) {
  // A file size limit makes writes past it fail (EFBIG), as a full disk would.
  const std::string page = BinaryPage(200000);
  MergeRun run(page, Sink::KernelCopy);
  // Checks that the kernel path is the one taken, so its failure is the one under test.
  ASSERT_GE(run.Output().KernelCopyTarget(), 0);
  struct sigaction ignore {
  }, old{};
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the test
  // process.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old);
  rlimit limit{}, saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  // 65536 bytes: the page of 200,000 bytes crosses the limit during the copy.
  limit.rlim_cur = 65536;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // The limit and the handler are put back right after the copy, before any check, so the rest of
  // the test process keeps them unchanged.
  const bool copied = CopyBlocks(run.Context(), run.Source());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_FALSE(copied);
  EXPECT_FALSE(run.run_ok);
  EXPECT_TRUE(run.Output().Failed());
  EXPECT_NE(run.Output().ErrorText().find("(ErrorCode: 27)"), std::string::npos)
      << run.Output().ErrorText();
  // Exactly the bytes below the limit reached the file.
  EXPECT_TRUE(run.Written() == page.substr(0, 65536));
}

// --- Page labels, include files and the page decisions -----------------------------

TEST(PageLabel, IsWrittenAsTheFourLabelLines) {
  const struct {
    const char* name;
    const char* golden;
  } cases[] = {
      {"Cover 1.eps", "page_label.ps"},
      {"a)b(c\\d.eps", "page_label_escaped.ps"},
  };
  // Each name's four lines must match its fixture byte for byte; the second name holds parentheses
  // and a backslash.
  for (const auto& c : cases) {
    MergeRun run("");
    ASSERT_TRUE(WritePageName(run.Output(), c.name));
    EXPECT_EQ(run.Written(), ReadFile(std::string(FOLVANE_FIXTURES) + "/merge/" + c.golden))
        << c.name;
  }
}

TEST(PageLabel, KeepsANameOfAnyLength) {
  // A name of 304 characters must appear whole inside the label.
  const std::string name = std::string(300, 'n') + ".eps";
  MergeRun run("");
  ASSERT_TRUE(WritePageName(run.Output(), name));
  EXPECT_NE(run.Written().find("   /pagename (" + name + ") def\r\n"), std::string::npos);
}

// With AutoRotate, PsVersion 0 gives patch29v1.ps, 1 or more gives patch29v2.ps and -1 gives no
// patch. Without CompCheck, PSinit.ps is added after any patch.
TEST(IncludeFiles, DependOnAutoRotatePsVersionAndCompCheck) {
  const struct {
    bool auto_rotate;
    int ps_version;
    bool comp_check;
    std::vector<std::string> files;
  } cases[] = {
      {false, 0, true, {}},
      {true, 0, true, {"patch29v1.ps"}},
      {true, 1, true, {"patch29v2.ps"}},
      {true, 3, true, {"patch29v2.ps"}},
      {true, -1, true, {}},
      {false, 0, false, {"PSinit.ps"}},
      {true, 2, false, {"patch29v2.ps", "PSinit.ps"}},
      {true, -1, false, {"PSinit.ps"}},
  };
  for (const auto& c : cases) {
    JobSettings settings;
    settings.AutoRotate = c.auto_rotate;
    settings.PsVersion = c.ps_version;
    settings.CompCheck = c.comp_check;
    EXPECT_EQ(IncludeFilesBeforePage(settings), c.files)
        << c.auto_rotate << " " << c.ps_version << " " << c.comp_check;
  }
}

TEST(IncludeFiles, AreCopiedFromTheInstallDirectory) {
  MergeRun run("");
  const std::string install = run.Dir().path() + "/install";
  ASSERT_EQ(::mkdir(install.c_str(), 0755), 0);
  WriteFile(install + "/patch29v1.ps", "\x04% rotate\r\n");
  // The folder works with or without a trailing slash. A file that is missing writes nothing and
  // still counts as success. The leading Ctrl-D turns into a space, as block mode does.
  EXPECT_TRUE(CopyIncludeFile(run.Context(), install, "patch29v1.ps"));
  EXPECT_TRUE(CopyIncludeFile(run.Context(), install + "/", "patch29v1.ps"));
  EXPECT_TRUE(CopyIncludeFile(run.Context(), install, "PSinit.ps"));  // missing: nothing
  EXPECT_TRUE(run.run_ok);
  EXPECT_EQ(run.Written(), " % rotate\r\n % rotate\r\n");
}

TEST(IncludeFiles, AFifoInTheInstallDirectoryIsNotWaitedFor) {
  MergeRun run("");
  const std::string install = run.Dir().path() + "/install";
  ASSERT_EQ(::mkdir(install.c_str(), 0755), 0);
  const std::string fifo = install + "/PSinit.ps";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Should the copy wait for a writer, one comes after ten seconds.
  testing::FifoWriterAfterTimeout writer(fifo);
  // A FIFO must be skipped rather than opened for reading: the copy succeeds, writes nothing, and
  // returns before the writer's timeout.
  const bool copied = CopyIncludeFile(run.Context(), install, "PSinit.ps");
  writer.Done();
  EXPECT_FALSE(writer.Released()) << "the copy waited for something to write to the FIFO";
  EXPECT_TRUE(copied);
  EXPECT_TRUE(run.run_ok);
  EXPECT_EQ(run.Written(), "");
}

TEST(IncludeFiles, TheShippedFilesAreCopiedUnchanged) {
  // Each shipped file must reach the output exactly as it is stored.
  for (const char* name : {"patch29v1.ps", "patch29v2.ps", "PSinit.ps"}) {
    MergeRun run("");
    EXPECT_TRUE(CopyIncludeFile(run.Context(), FOLVANE_SHARE, name));
    EXPECT_EQ(run.Written(), ReadFile(std::string(FOLVANE_SHARE) + "/" + name)) << name;
  }
}

// The four lines a page gets in test mode instead of its content.
std::string Label(const std::string& name) {
  return "\t/Helvetica-Bold findfont 48 scalefont setfont\r\n"
         "   fwidth mm 2 div fdepth mm 2 div moveto\r\n"
         "   /pagename (" +
         name +
         ") def\r\n"
         "\tpagename dup stringwidth /y exch def 2 div -1 mul y 2 div rmoveto show\r\n";
}

TEST(CopyPage, DecidesBetweenLabelNothingColourBarAndCopy) {
  const std::string page = "\x04%%CompFileType: Separated\r\n";
  const struct {
    const char* name;
    bool test_template;
    bool block_mode;
    std::string written;
  } cases[] = {
      {"p1.eps", false, true, " %%CompFileType: Separated\r\n"},
      {"p1.eps", false, false, "%%%CompFileType: Separated\r\n"},
      {"p1.eps", true, true, Label("p1.eps")},
      {"MT", false, true, ""},
      {"blank", false, false, ""},
      {"mt", true, true, Label("mt")},
      {"BLANK", true, false, Label("BLANK")},
      {"PLATECOLOUR", false, true, "BAR"},
      {"platecolour", true, true, "BAR"},
      {"COLBAR.EPS", true, true, " %%CompFileType: Separated\r\n"},  // the colour bar file
      {"colbar.eps", false, false, "%%%CompFileType: Separated\r\n"},
  };
  // Names are matched in any letter case. "MT" and "blank" write nothing, but in test mode they
  // get a label like any page. "PLATECOLOUR" calls the colour bar callback, even in test mode. The
  // page named by ColourBarName is copied even in test mode. Every other page is a label in test
  // mode and a copy otherwise.
  for (const auto& c : cases) {
    MergeRun run(page);
    PageMergeOptions options;
    options.BlockMode = c.block_mode;
    options.TestTemplate = c.test_template;
    options.ColourBarName = "ColBar.eps";
    JobOutput& output = run.Output();
    // The callback writes "BAR" so the expected output shows when the colour bar was asked for.
    EXPECT_TRUE(CopyPage(run.Context(), options, c.name, run.Source(), [&] {
      return output.Write("BAR");
    })) << c.name;
    EXPECT_EQ(run.Written(), c.written) << c.name << " test " << c.test_template;
    ASSERT_FALSE(run.window.lines.empty());
    // Every decision first logs the page's name.
    EXPECT_EQ(run.window.lines.front(), "MERGING FILE - " + std::string(c.name));
  }
}

TEST(CopyPage, AMissingPageInTestModeGetsItsLabel) {
  MergeRun run("");
  PageMergeOptions options;
  options.TestTemplate = true;
  // With no source (-1) and no callback, test mode still writes the label.
  EXPECT_TRUE(CopyPage(run.Context(), options, "gone.eps", -1, nullptr));
  EXPECT_EQ(run.Written(), Label("gone.eps"));
}

TEST(CopyPage, AColourBarThatFailsStopsTheRun) {
  MergeRun run("");
  EXPECT_FALSE(
      CopyPage(run.Context(), PageMergeOptions{}, "PLATECOLOUR", -1, [] { return false; }));
  EXPECT_FALSE(run.run_ok);
}

TEST(ReplaceAll, ReplacesEveryOccurrenceOnce) {
  const struct {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* result;
    int count;
  } cases[] = {
      {"%%CompFileType: x", "%%CompFileType:", "%%%CompFileType:", "%%%CompFileType: x", 1},
      {"a%%CompFileType:%%CompFileType:", "%%CompFileType:", "%%%CompFileType:",
       "a%%%CompFileType:%%%CompFileType:", 2},
      {"aaa", "a", "aa", "aaaaaa", 3},
      {"abc", "x", "y", "abc", 0},
      {"abc", "", "y", "abc", 0},
      {"abab", "ab", "", "", 2},
  };
  // Matches are found left to right without overlap, and inserted text is never searched again.
  // "aaa" with "a" replaced by "aa" gives 6 a's and a count of 3. An empty pattern changes nothing
  // and returns 0, and an empty replacement deletes each match.
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(ReplaceAll(text, c.pattern, c.replacement), c.count) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
  }
}

}  // namespace
}  // namespace folvane
