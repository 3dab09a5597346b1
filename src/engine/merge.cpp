#include "engine/merge.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "core/job_settings.h"
#include "core/operator.h"
#include "core/text.h"
#include "engine/job_output.h"
#include "engine/run_window.h"

namespace folvane {
namespace {

constexpr char kCtrlD = 4;
constexpr char kCtrlZ = 26;
constexpr std::string_view kOpiComment = "%%CompFileType:";
constexpr std::string_view kOpiCorrected = "%%%CompFileType:";

/// Bytes the line reader asks the system for at a time, and the size at which the
/// line copy hands its collected lines to the output.
constexpr std::size_t kLineReadChunk = 256 * 1024;
constexpr std::size_t kLineFlushSize = 256 * 1024;
/// Room past the end of the line buffers, so that a short line can be copied with
/// one fixed-size move, whatever lies beyond it.
constexpr std::size_t kShortCopy = 64;

/// Reads `count` bytes at `offset` unless the file ends first; a read error counts
/// as the end. Returns the number read.
std::size_t ReadAt(int fd, char* buffer, std::size_t count, std::uint64_t offset) {
  std::size_t total = 0;
  while (total < count) {
    const ssize_t n =
        ::pread(fd, buffer + total, count - total, static_cast<off_t>(offset + total));
    if (n > 0) {
      total += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  return total;
}

std::uint32_t LittleEndian32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool IsLineEnd(char c) {
  const auto byte = static_cast<unsigned char>(c);
  constexpr std::uint32_t kEnds = 1u << 10 | 1u << 13 | 1u << kCtrlD | 1u << kCtrlZ;
  return byte < 32 && ((kEnds >> byte) & 1u) != 0;
}

/// What a scan of part of a line found.
struct LineScan {
  std::size_t first_zero = std::string_view::npos;  ///< the line's first zero byte
  bool comment = false;       ///< "%%" was seen, so the line may hold a comment
  bool last_percent = false;  ///< the last byte looked at was '%'
};

/// Index of the first line end in data[0, count), or count; `offset` is where data
/// begins in the line. Notes the first zero byte and any "%%" before the line end.
/// Looks at 16 bytes at a time where the processor can.
std::size_t ScanLine(const char* data, std::size_t count, std::size_t offset, LineScan& scan) {
  // Kept in locals: stores through `scan` could alias the bytes and force reloads.
  std::size_t first_zero = scan.first_zero;
  bool comment = scan.comment;
  bool last_percent = scan.last_percent;
  std::size_t i = 0;
  auto done = [&](std::size_t at) {
    scan.first_zero = first_zero;
    scan.comment = comment;
    scan.last_percent = last_percent;
    return at;
  };
#if defined(__SSE2__)
  const __m128i ctrl_d = _mm_set1_epi8(kCtrlD);
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i carriage_return = _mm_set1_epi8('\r');
  const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
  const __m128i zero = _mm_setzero_si128();
  const __m128i percent = _mm_set1_epi8('%');
  // 64 bytes at a time while they last, so that most lines of text, and of binary
  // data, end within the first step; then 16 at a time.
  for (; i + 64 <= count; i += 64) {
    std::uint64_t end_bits = 0, zero_bits = 0, percent_bits = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * part));
      const __m128i ends = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(bytes, ctrl_d), _mm_cmpeq_epi8(bytes, line_feed)),
          _mm_or_si128(_mm_cmpeq_epi8(bytes, carriage_return), _mm_cmpeq_epi8(bytes, ctrl_z)));
      auto bits = [part](__m128i matches) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(matches)))
               << (16 * part);
      };
      end_bits |= bits(ends);
      zero_bits |= bits(_mm_cmpeq_epi8(bytes, zero));
      percent_bits |= bits(_mm_cmpeq_epi8(bytes, percent));
    }
    const std::uint64_t in_line =
        end_bits != 0 ? (end_bits & (0 - end_bits)) - 1 : ~std::uint64_t{0};
    zero_bits &= in_line;
    percent_bits &= in_line;
    const std::size_t zero_at =
        zero_bits != 0 ? offset + i + static_cast<std::size_t>(__builtin_ctzll(zero_bits))
                       : std::string_view::npos;
    first_zero = std::min(first_zero, zero_at);
    const std::uint64_t pairs =
        (percent_bits & (percent_bits >> 1)) | (last_percent ? percent_bits & 1u : 0u);
    comment = comment || pairs != 0;
    last_percent = (percent_bits >> 63) != 0;
    if (end_bits != 0) return done(i + static_cast<std::size_t>(__builtin_ctzll(end_bits)));
  }
  for (; i + 16 <= count; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i ends = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, ctrl_d), _mm_cmpeq_epi8(bytes, line_feed)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, carriage_return), _mm_cmpeq_epi8(bytes, ctrl_z)));
    const auto end_bits = static_cast<unsigned>(_mm_movemask_epi8(ends));
    // Only the bytes before the line end belong to the line. No branch but the
    // one that ends the line: in binary data any other would be a guess.
    const unsigned in_line = end_bits != 0 ? (end_bits & (0u - end_bits)) - 1 : 0xFFFFu;
    const unsigned zero_bits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero))) & in_line;
    const unsigned percent_bits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, percent))) & in_line;
    const std::size_t zero_at =
        zero_bits != 0 ? offset + i + static_cast<std::size_t>(__builtin_ctz(zero_bits))
                       : std::string_view::npos;
    first_zero = std::min(first_zero, zero_at);
    const unsigned pairs =
        (percent_bits & (percent_bits >> 1)) | (last_percent ? percent_bits & 1u : 0u);
    comment = comment || pairs != 0;
    last_percent = (percent_bits & 0x8000u) != 0;
    if (end_bits != 0) return done(i + static_cast<std::size_t>(__builtin_ctz(end_bits)));
  }
#endif
  for (; i < count; ++i) {
    const char c = data[i];
    if (IsLineEnd(c)) return done(i);
    if (c == '\0') first_zero = std::min(first_zero, offset + i);
    if (c == '%' && last_percent) comment = true;
    last_percent = c == '%';
  }
  return done(count);
}

/// Whether the line holds "%%CompFileType:".
bool HasOpiComment(std::string_view line) {
  const char* at = line.data();
  const char* const end = at + line.size();
  const auto size = static_cast<std::ptrdiff_t>(kOpiComment.size());
  while (end - at >= size) {
    at = static_cast<const char*>(
        std::memchr(at, '%', static_cast<std::size_t>(end - at - size + 1)));
    if (at == nullptr) return false;
    if (std::memcmp(at, kOpiComment.data(), kOpiComment.size()) == 0) return true;
    ++at;
  }
  return false;
}

void TellMemoryShort(const MergeContext& context, const char* text) {
  context.Op.Tell(Message{text, "ERROR", Icon::Error, Buttons::Ok});
}

/// Moves byte ranges of the page file to the output: inside the kernel while the
/// output is a plain file that takes copy_file_range or sendfile, otherwise (and
/// after the first refusal) through the block buffer.
class BlockCopier {
 public:
  BlockCopier(const MergeContext& context, MergeBuffers& buffers, int source)
      : output_(context.Output), buffers_(buffers), source_(source) {}

  /// Copies `count` bytes from `offset`, a Ctrl-D as the first byte (when
  /// `blank_first`) or as the last (when `blank_last`) written as a blank.
  /// Returns the number of bytes done; fewer when the file ended early, the
  /// output failed or the buffer could not be had (MemoryShort).
  std::uint64_t CopySpan(std::uint64_t offset, std::uint64_t count, bool blank_first,
                         bool blank_last) {
    if (count == 0) return 0;
    std::uint64_t head = 0, tail = 0;
    char byte = 0;
    if (blank_first && ReadAt(source_, &byte, 1, offset) == 1 && byte == kCtrlD) head = 1;
    if (blank_last && count > head && ReadAt(source_, &byte, 1, offset + count - 1) == 1 &&
        byte == kCtrlD)
      tail = 1;
    if (head == 1 && !output_.Write(" ")) return 0;
    const std::uint64_t body = count - head - tail;
    const std::uint64_t copied = CopyBody(offset + head, body);
    if (copied < body) return head + copied;
    if (tail == 1 && !output_.Write(" ")) return head + body;
    return count;
  }

  bool MemoryShort() const { return memory_short_; }

 private:
  enum class Method { CopyFileRange, SendFile, Buffer };

  std::uint64_t CopyBody(std::uint64_t offset, std::uint64_t count) {
    std::uint64_t done = 0;
    const int target = output_.KernelCopyTarget();
    while (done < count && target >= 0 && method_ != Method::Buffer) {
      off_t from = static_cast<off_t>(offset + done);
      const std::size_t want = static_cast<std::size_t>(count - done);
      const ssize_t n = method_ == Method::CopyFileRange
                            ? ::copy_file_range(source_, &from, target, nullptr, want, 0)
                            : ::sendfile(target, source_, &from, want);
      if (n > 0) {
        done += static_cast<std::uint64_t>(n);
        continue;
      }
      if (n == 0) {
        // The end of the file, unless the kernel declines this way: then the
        // buffer takes over, and it finds the end the same way.
        char probe = 0;
        if (ReadAt(source_, &probe, 1, offset + done) == 0) return done;
        method_ = Method::Buffer;
        break;
      }
      if (errno == EINTR) continue;
      // Not offered here (another file system, a device) or failed: try the next
      // way. Plain writes come last and name a real write failure exactly.
      method_ = method_ == Method::CopyFileRange ? Method::SendFile : Method::Buffer;
    }
    while (done < count) {
      char* buffer = buffers_.Block();
      if (buffer == nullptr) {
        memory_short_ = true;
        return done;
      }
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(count - done, kBlockSize));
      const std::size_t n = ReadAt(source_, buffer, want, offset + done);
      if (n > 0 && !output_.Write(std::string_view(buffer, n))) return done;
      done += n;
      if (n < want) break;
    }
    return done;
  }

  JobOutput& output_;
  MergeBuffers& buffers_;
  int source_;
  Method method_ = Method::CopyFileRange;
  bool memory_short_ = false;
};

std::string JoinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

/// Pumps the run window after a block or line: true while the run may go on.
bool KeepGoing(const MergeContext& context) {
  if (context.Window.Pump()) context.RunOk = false;
  return context.RunOk;
}

}  // namespace

char* MergeBuffers::Block() {
  if (!block_) block_.reset(new (std::nothrow) char[kBlockSize]);
  return block_.get();
}

SourceRange PageSourceRange(int source_fd) {
  SourceRange range;
  struct stat st {};
  // Only a plain file has a size to copy; anything else (a device that never
  // ends, a descriptor that is not open) copies nothing.
  if (::fstat(source_fd, &st) != 0 || !S_ISREG(st.st_mode)) return range;
  range.FileSize = static_cast<std::uint64_t>(st.st_size);
  range.End = range.FileSize;
  unsigned char header[12] = {};
  const std::size_t n = ReadAt(source_fd, reinterpret_cast<char*>(header), sizeof header, 0);
  if (n >= 4 && header[0] == 0xC5 && header[1] == 0xD0 && header[2] == 0xD3 && header[3] == 0xC6) {
    const std::uint64_t offset = LittleEndian32(header + 4);
    const std::uint64_t length = LittleEndian32(header + 8);
    range.PostScriptSection = true;
    range.SectionEnd = offset + length;
    range.Start = std::min(offset, range.FileSize);
    range.End = std::min(range.SectionEnd, range.FileSize);
  }
  return range;
}

bool CopyBlocks(const MergeContext& context, int source_fd) {
  if (!context.RunOk) return false;
  if (context.Output.Failed()) {
    context.RunOk = false;
    return false;
  }
  MergeBuffers own;
  MergeBuffers& buffers = context.Buffers ? *context.Buffers : own;
  // Bytes that cannot go through the kernel need the buffer from the start.
  if (context.Output.KernelCopyTarget() < 0 && buffers.Block() == nullptr) {
    TellMemoryShort(context, "Memory Short!");
    return false;
  }
  const SourceRange range = PageSourceRange(source_fd);
  const auto size = static_cast<long long>(range.FileSize);
  context.Window.Log(Format("File Size: %lld Kb", size / 1024));

  BlockCopier copier(context, buffers, source_fd);
  std::uint64_t position = range.Start;
  bool first = true;
  bool more = false;
  do {
    const std::uint64_t count =
        position < range.End ? std::min<std::uint64_t>(kBlockSize, range.End - position) : 0;
    const std::uint64_t copied =
        copier.CopySpan(position, count, first, position + count == range.End);
    position += copied;
    first = false;
    if (copier.MemoryShort()) {
      TellMemoryShort(context, "Memory Short!");
      return false;
    }
    if (context.Output.Failed()) {
      context.RunOk = false;
      break;
    }
    context.Window.SetProgress(0, size, static_cast<long long>(position));
    // Like a read loop: after the last bytes one more (empty) block ends the
    // copy, except that a PostScript section ends with the block that reaches
    // its end.
    more =
        copied > 0 && copied == count && !(range.PostScriptSection && position >= range.SectionEnd);
  } while (KeepGoing(context) && more);
  context.Window.SetProgress(0, size, size);
  return context.RunOk;
}

RawLineReader::RawLineReader(int fd, std::uint64_t start, std::uint64_t end)
    : fd_(fd), end_(std::max(start, end)), base_(start) {
  capacity_ = kLineReadChunk + kMaxLine + 1;
  buffer_.reset(new (std::nothrow) char[capacity_ + kShortCopy]());
}

bool RawLineReader::Refill() {
  // Keep the part of the line read so far (at most kMaxLine bytes) at the front.
  if (next_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + next_, filled_ - next_);
    base_ += next_;
    filled_ -= next_;
    next_ = 0;
  }
  const std::uint64_t from = base_ + filled_;
  if (from >= end_) return false;
  const std::size_t room = capacity_ - filled_;
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(room, end_ - from));
  const std::size_t n = ReadAt(fd_, buffer_.get() + filled_, want, from);
  filled_ += n;
  // A short read is a read error or a file that shrank: the end either way.
  if (n < want) end_ = base_ + filled_;
  return n > 0;
}

bool RawLineReader::ReadRawLine(std::string_view& line) {
  // An empty line, as after every CR of a CR LF pair.
  if (next_ < filled_ && IsLineEnd(buffer_[next_])) {
    line = std::string_view(buffer_.get() + next_, 0);
    terminator_ = static_cast<unsigned char>(buffer_[next_]);
    size_ = 0;
    visible_ = 0;
    comment_ = false;
    at_end_ = false;
    ++next_;
    return true;
  }
  std::size_t scanned = 0;  // bytes of this line looked at, from next_
  LineScan scan;
  for (;;) {
    const char* data = buffer_.get() + next_;
    const std::size_t available = filled_ - next_;
    const std::size_t limit = std::min(available, kMaxLine);
    if (scanned < limit) scanned += ScanLine(data + scanned, limit - scanned, scanned, scan);
    const bool ended = scanned < limit || (scanned == kMaxLine && available > kMaxLine);
    if (ended || !Refill()) {
      data = buffer_.get() + next_;
      line = std::string_view(data, ended ? scanned : filled_ - next_);
      size_ = line.size();
      visible_ = std::min(scan.first_zero, line.size());
      comment_ = scan.comment;
      at_end_ = !ended;
      if (ended) terminator_ = static_cast<unsigned char>(data[scanned]);
      next_ += ended ? scanned + 1 : line.size();
      return ended;
    }
  }
}

bool RawLineReader::ReadRawLine(std::string& line) {
  std::string_view view;
  const bool ended = ReadRawLine(view);
  line.assign(view);
  return ended;
}

bool CopyLines(const MergeContext& context, int source_fd) {
  if (!context.RunOk) return false;
  if (context.Output.Failed()) {
    context.RunOk = false;
    return false;
  }
  const SourceRange range = PageSourceRange(source_fd);
  const auto size = static_cast<long long>(range.FileSize);
  RawLineReader reader(source_fd, range.Start, range.End);
  // Lines are collected and handed to the output in large writes. A corrected
  // line grows by at most one byte in fifteen.
  constexpr std::size_t kPendingSize = kLineFlushSize + 2 * RawLineReader::kMaxLine;
  std::unique_ptr<char[]> pending(new (std::nothrow) char[kPendingSize + kShortCopy]);
  if (!reader.Ok() || !pending) {
    TellMemoryShort(context, "readsrc - Can't allocate Memory!");
    return false;
  }
  std::size_t pending_size = 0;
  auto append = [&](const char* bytes, std::size_t count) {
    std::memcpy(pending.get() + pending_size, bytes, count);
    pending_size += count;
  };
  // For bytes of the reader's buffer, which has room to spare behind them.
  auto append_from_reader = [&](const char* bytes, std::size_t count) {
    if (count <= kShortCopy) {
      std::memcpy(pending.get() + pending_size, bytes, kShortCopy);
    } else {
      std::memcpy(pending.get() + pending_size, bytes, count);
    }
    pending_size += count;
  };
  auto flush = [&] {
    const bool written = context.Output.Write(std::string_view(pending.get(), pending_size));
    pending_size = 0;
    return written;
  };
  std::string corrected;
  do {
    std::string_view line;
    const bool ended = reader.ReadRawLine(line);
    const char terminator = static_cast<char>(reader.Terminator());
    const bool keep_terminator = ended && terminator != kCtrlD && terminator != kCtrlZ;
    line = line.substr(0, reader.VisibleSize());
    if (reader.MayHoldComment() && HasOpiComment(line)) {
      corrected.assign(line);
      ReplaceAll(corrected, kOpiComment, kOpiCorrected);
      append(corrected.data(), corrected.size());
      if (keep_terminator) append(&terminator, 1);
      context.Window.Log("OPI comment corrected");
    } else if (ended && line.size() == reader.LineSize()) {
      // The line and its terminator lie side by side in the reader's buffer: both
      // are copied, and the terminator counts only when it is kept. No branch on
      // the terminator, which in binary data is any of the four.
      append_from_reader(line.data(), line.size() + 1);
      pending_size -= keep_terminator ? 0 : 1;
    } else {
      append(line.data(), line.size());
      if (keep_terminator) append(&terminator, 1);
    }
    if (pending_size >= kLineFlushSize && !flush()) {
      context.RunOk = false;
      break;
    }
    context.Window.SetProgress(0, size, static_cast<long long>(reader.Position()));
  } while (KeepGoing(context) && !reader.AtEnd());
  // The lines in hand are written on an abort too.
  if (pending_size > 0 && !flush()) context.RunOk = false;
  context.Window.SetProgress(0, size, size);
  return context.RunOk;
}

int ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty()) return 0;
  int replaced = 0;
  std::size_t from = 0;
  while ((from = text.find(pattern, from)) != std::string::npos) {
    text.replace(from, pattern.size(), replacement);
    from += replacement.size();
    ++replaced;
  }
  return replaced;
}

bool WritePageName(JobOutput& output, std::string_view page_file_name) {
  std::string label =
      "\t/Helvetica-Bold findfont 48 scalefont setfont\r\n"
      "   fwidth mm 2 div fdepth mm 2 div moveto\r\n"
      "   /pagename (";
  label += EscapePsString(page_file_name);
  label +=
      ") def\r\n"
      "\tpagename dup stringwidth /y exch def 2 div -1 mul y 2 div rmoveto show\r\n";
  return output.Write(label);
}

std::vector<std::string> IncludeFilesBeforePage(const JobSettings& settings) {
  std::vector<std::string> files;
  if (settings.AutoRotate) {
    if (settings.PsVersion == 0) files.emplace_back("patch29v1.ps");
    if (settings.PsVersion > 0) files.emplace_back("patch29v2.ps");
  }
  if (!settings.CompCheck) files.emplace_back("PSinit.ps");
  return files;
}

bool CopyIncludeFile(const MergeContext& context, const std::string& install_dir,
                     std::string_view file_name) {
  const std::string path = JoinPath(install_dir, file_name);
  // Without waiting on a FIFO; only a plain file has bytes to copy.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    CopyBlocks(context, fd);
    ::close(fd);
  }
  return context.RunOk && !context.Output.Failed();
}

bool CopyPage(const MergeContext& context, const PageMergeOptions& options,
              std::string_view page_file_name, int source_fd,
              const std::function<bool()>& draw_plate_colour_bar) {
  context.Window.Log("MERGING FILE - " + std::string(page_file_name));
  const bool plate_colour = EqualsIgnoreCase(page_file_name, kPlateColourName);
  if (options.TestTemplate && !plate_colour &&
      !EqualsIgnoreCase(page_file_name, options.ColourBarName)) {
    if (WritePageName(context.Output, page_file_name)) return true;
    context.RunOk = false;
    return false;
  }
  if (EqualsIgnoreCase(page_file_name, "MT") || EqualsIgnoreCase(page_file_name, "BLANK"))
    return true;
  if (plate_colour) {
    const bool drawn = !draw_plate_colour_bar || draw_plate_colour_bar();
    if (drawn && !context.Output.Failed()) return true;
    context.RunOk = false;
    return false;
  }
  return options.BlockMode ? CopyBlocks(context, source_fd) : CopyLines(context, source_fd);
}

}  // namespace folvane
