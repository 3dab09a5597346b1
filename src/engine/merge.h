// The source-file merge: copies an item's page file into the job between its page
// setup and trailer, either in raw blocks or line by line with the OPI comment
// correction, or writes a test-mode label instead; also copies the include files
// of the install directory. Every copy keeps the run window alive and stops after
// the block or line in hand when the operator aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace folvane {

class JobOutput;
class Operator;
class RunWindow;
struct JobSettings;

/// Bytes moved per block in block mode.
inline constexpr std::size_t kBlockSize = 3072000;
/// The page name the driver gives a colour bar page when plate colours are in use.
inline constexpr std::string_view kPlateColourName = "PLATECOLOUR";

/// The block buffer, allocated when a copy first needs it and kept for the copies
/// that follow. Copies into a plain file move their bytes inside the kernel and
/// need none.
class MergeBuffers {
 public:
  /// kBlockSize bytes, or nullptr when the memory cannot be had.
  char* Block();

 private:
  std::unique_ptr<char[]> block_;
};

/// What the copies need of the run.
struct MergeContext {
  JobOutput& Output;
  RunWindow& Window;
  Operator& Op;
  /// The run may go on. A copy clears it when the operator aborts (RunWindow::Pump
  /// says so) or a write fails, and stops when it finds it cleared; it never sets it.
  bool& RunOk;
  MergeBuffers* Buffers = nullptr;  ///< kept by the run; without it each copy has its own
};

/// The part of a page file that is copied: all of it, or only the PostScript
/// section of an EPS file with a binary preview (header C5 D0 D3 C6, then the
/// section's offset and length as 32-bit little-endian numbers).
struct SourceRange {
  std::uint64_t FileSize = 0;
  std::uint64_t Start = 0;  ///< first byte copied
  std::uint64_t End = 0;    ///< one past the last byte copied, never past the file's end
  bool PostScriptSection = false;
  std::uint64_t SectionEnd = 0;  ///< where the header says the section ends
};
SourceRange PageSourceRange(int source_fd);

/// Copies the page file in blocks of kBlockSize bytes, every byte as it is except
/// that a Ctrl-D as the first or the last byte copied becomes a blank. Updates the
/// progress and pumps the run window after each block. False on abort, on a
/// failed write (the output then says why) or when no buffer can be had ("Memory
/// Short!").
bool CopyBlocks(const MergeContext& context, int source_fd);

/// Copies the page file line by line (see RawLineReader): a line is written up
/// to its first zero byte, with "%%%CompFileType:" for every "%%CompFileType:" in
/// it, then its terminator unless that was Ctrl-D or Ctrl-Z. Pumps the run window
/// after each line. False on abort, on a failed write, or when the line buffer
/// cannot be had.
bool CopyLines(const MergeContext& context, int source_fd);

/// Reads lines from a byte range of a file through a buffer, with the results of
/// reading one byte at a time: a line ends at a line feed, carriage return,
/// Ctrl-D or Ctrl-Z, which is not stored but kept as the terminator, or after
/// kMaxLine bytes, when the next byte (whatever it is) becomes the terminator.
class RawLineReader {
 public:
  static constexpr std::size_t kMaxLine = 10000;

  /// Reads the bytes of `fd` from `start` up to `end`. A read error counts as the end.
  RawLineReader(int fd, std::uint64_t start, std::uint64_t end);
  /// False when the buffer could not be had.
  bool Ok() const { return buffer_ != nullptr; }

  /// The next line, valid until the next call. True when the last byte read ended
  /// the line; false when the input ended first (the line holds what was left).
  bool ReadRawLine(std::string_view& line);
  bool ReadRawLine(std::string& line);

  /// The byte that ended the last line.
  unsigned char Terminator() const { return terminator_; }
  /// Bytes stored of the last line.
  std::size_t LineSize() const { return size_; }
  /// Bytes of the last line before its first zero byte.
  std::size_t VisibleSize() const { return visible_; }
  /// The last line holds "%%", and so may hold a structuring comment.
  bool MayHoldComment() const { return comment_; }
  /// The last read found no byte.
  bool AtEnd() const { return at_end_; }
  /// Offset in the file of the next byte to be read.
  std::uint64_t Position() const { return base_ + next_; }

 private:
  bool Refill();

  int fd_;
  std::uint64_t end_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::uint64_t base_;  // file offset of buffer_[0]
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  unsigned char terminator_ = 0;
  std::size_t size_ = 0;
  std::size_t visible_ = 0;
  bool comment_ = false;
  bool at_end_ = false;
};

/// Replaces every occurrence of `pattern` in `text`, going on after each inserted
/// replacement (so a replacement that holds the pattern is not replaced again).
/// Returns the number of replacements.
int ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement);

/// The test-mode label: the page's file name in 48-point Helvetica Bold, centred
/// on the page area. The name is escaped for the PostScript string it goes into.
bool WritePageName(JobOutput& output, std::string_view page_file_name);

/// The include files copied before a page's setup, in order: the auto-rotate
/// patch ("patch29v1.ps" for PsVersion 0, "patch29v2.ps" above 0, none below)
/// when AutoRotate is on, and "PSinit.ps" when CompCheck is off.
std::vector<std::string> IncludeFilesBeforePage(const JobSettings& settings);

/// Copies the file `file_name` of the install directory in blocks, whatever the
/// block mode. A file that cannot be opened copies nothing. False only when the
/// run must stop: an abort or a failed write.
bool CopyIncludeFile(const MergeContext& context, const std::string& install_dir,
                     std::string_view file_name);

/// The options of the job that decide how a page is merged.
struct PageMergeOptions {
  bool BlockMode = true;
  bool TestTemplate = false;
  std::string ColourBarName;
};

/// Merges the current item's page, named `page_file_name` and open as
/// `source_fd` (-1 when none was opened): a label in test mode (except for the
/// colour bar pages), nothing for "MT" and "BLANK", the plate colour bar for
/// "PLATECOLOUR" (drawn by the callback, which returns false when the run must
/// stop), otherwise the file in blocks or lines. False means the run must stop.
bool CopyPage(const MergeContext& context, const PageMergeOptions& options,
              std::string_view page_file_name, int source_fd,
              const std::function<bool()>& draw_plate_colour_bar);

}  // namespace folvane
