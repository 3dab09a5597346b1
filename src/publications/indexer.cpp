#include "publications/indexer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/paths.h"
#include "core/text.h"

namespace folvane {
namespace {

constexpr std::size_t kBlockSize = 10000;
/// The last bytes of a block are not examined; the next block starts with them.
constexpr std::size_t kOverlap = 3;
/// Characters kept of a comment line.
constexpr std::size_t kMaxLine = 1024;
/// Characters kept of the first line.
constexpr std::size_t kMaxFirstLine = 10000;
/// Without the scan-whole-file flag, larger files are scanned over their head...
constexpr std::uint64_t kHeadLimit = 1000000;
/// ...and from this many bytes before the end of data on (less the overlap).
constexpr std::uint64_t kTailStart = 5003;
/// The DOS EPS binary header's magic, read as a 32-bit little-endian value.
constexpr std::uint32_t kDosEpsMagic = 0xC6D3D0C5;
/// What a block's comment line or section-end test may need beyond the block.
constexpr std::size_t kLookahead = kMaxLine + 32;

constexpr std::string_view kFirstLineMagic = "%!PS-Adobe-3";
constexpr std::string_view kPlateColour = "%%PlateColor:";

/// Comment lines that open a section whose contents are not scanned for comments.
constexpr std::string_view kSkipOpeners[] = {"%%BeginBinary", "%%BeginFont",
                                             "%%BeginData:", "%AI9_PrivateDataBegin",
                                             "%%BeginDataCountAtEnd:"};
/// Texts that end such a section wherever they stand.
constexpr std::string_view kSkipEnders[] = {"%%End", "%AI9_PrivateDataEnd"};

/// The bounding box keywords, in the order in which a line is tested for them.
constexpr std::string_view kBoxKeywords[] = {
    "%%BoundingBox:", "%%HiResBoundingBox:", "%%PageBoundingBox:", "%ADO_ImageableArea:"};

/// Reads a file at absolute offsets through one large buffer. The scan's blocks,
/// and the lines and section-end tests that run past a block, then come from memory:
/// the same bytes as reading the file at those offsets, with few system calls.
class FileWindow {
 public:
  explicit FileWindow(int fd) : fd_(fd), buffer_(kCapacity) {}

  /// The bytes from `offset` on that are in memory: at least `count` of them (count
  /// at most the capacity), fewer only where the file ends.
  std::string_view At(std::uint64_t offset, std::size_t count) {
    if (offset >= start_ && offset - start_ <= length_) {
      const std::size_t from = static_cast<std::size_t>(offset - start_);
      if (length_ - from >= count || reached_end_) return {buffer_.data() + from, length_ - from};
      std::memmove(buffer_.data(), buffer_.data() + from, length_ - from);
      length_ -= from;
    } else {
      length_ = 0;
    }
    start_ = offset;
    reached_end_ = false;
    while (length_ < buffer_.size()) {
      const ssize_t got = ::pread(fd_, buffer_.data() + length_, buffer_.size() - length_,
                                  static_cast<off_t>(start_ + length_));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {  // the end of the file, or a read error that ends it here
        reached_end_ = true;
        break;
      }
      length_ += static_cast<std::size_t>(got);
    }
    return {buffer_.data(), length_};
  }

 private:
  static constexpr std::size_t kCapacity = 64 * 1024;
  int fd_;
  std::vector<char> buffer_;
  std::uint64_t start_ = 0;   // file offset of buffer_[0]
  std::size_t length_ = 0;    // bytes held
  bool reached_end_ = false;  // the file ends where the held bytes end
};

/// Closes a file descriptor when the scan leaves.
class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

/// Marks the indexer busy for the length of one scan.
class ScanGuard {
 public:
  explicit ScanGuard(bool& busy) : busy_(busy) { busy_ = true; }
  ~ScanGuard() { busy_ = false; }
  ScanGuard(const ScanGuard&) = delete;
  ScanGuard& operator=(const ScanGuard&) = delete;

 private:
  bool& busy_;
};

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

/// A 32-bit little-endian value at `at`; bytes past the end of `bytes` count as 0.
std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

/// Reads the first line from `offset` as reading one byte at a time would: up to a
/// line end, the end of the file, or kMaxFirstLine stored characters; a line end
/// before any text starts the line over. Returns the offset after the last byte read.
std::uint64_t ReadFirstLine(FileWindow& file, std::uint64_t offset, std::string& line) {
  for (;;) {
    line.clear();
    bool read_any = false;
    bool ended = false;
    while (!ended && line.size() < kMaxFirstLine) {
      const std::string_view bytes = file.At(offset, kMaxFirstLine + 1);
      if (bytes.empty()) break;
      std::size_t i = 0;
      while (i < bytes.size() && line.size() < kMaxFirstLine) {
        const char c = bytes[i++];
        read_any = true;
        if (IsLineEnd(c)) {
          ended = true;
          break;
        }
        line.push_back(c);
      }
      offset += i;
    }
    if (!(line.empty() && read_any)) return offset;
  }
}

/// The comment line starting at `at` of `bytes`, without its line end, cut to
/// kMaxLine characters. Nothing past the kept characters can change what is found,
/// so the rest of a longer line is not read.
std::string_view CommentLineAt(std::string_view bytes, std::size_t at) {
  const std::size_t limit = std::min(bytes.size() - at, kMaxLine);
  const char* start = bytes.data() + at;
  std::size_t length = 0;
  while (length < limit && !IsLineEnd(start[length])) ++length;
  return {start, length};
}

bool OpensSkipSection(std::string_view line) {
  return std::any_of(std::begin(kSkipOpeners), std::end(kSkipOpeners),
                     [line](std::string_view opener) { return line.starts_with(opener); });
}

bool EndsSkipSection(std::string_view text) {
  return std::any_of(std::begin(kSkipEnders), std::end(kSkipEnders),
                     [text](std::string_view ender) { return text.starts_with(ender); });
}

/// Whether a comment line goes into the index: an upper-case letter after its
/// percent signs and shorter than 79 characters, or a continuation line ("+").
bool IsIndexed(std::string_view line, bool two_percent_signs) {
  const std::size_t at = two_percent_signs ? 2 : 1;
  if (line.size() <= at) return false;
  const char c = line[at];
  return (c >= 'A' && c <= 'Z' && line.size() < 79) || c == '+';
}

/// One scan of one open file.
class BlockScan {
 public:
  BlockScan(FileWindow& file, std::vector<std::string>& index) : file_(file), index_(index) {}

  /// Scans blocks from `offset` on as the indexer's block loop does.
  void Run(std::uint64_t offset, bool scan_whole_file, std::uint64_t scan_limit,
           std::uint64_t data_end, long long bar_maximum, Progress& progress) {
    for (;;) {
      const std::uint64_t block_start = offset;
      const std::string_view bytes = file_.At(block_start, kBlockSize + kLookahead);
      const std::size_t count = std::min(bytes.size(), kBlockSize);
      std::uint64_t block_end = block_start + count;

      progress.Check();  // the scan reads on whatever it says
      progress.SetPosition(std::min(static_cast<long long>(block_end), bar_maximum));

      ScanBlock(bytes, count, block_start);

      if (!scan_whole_file && block_end > scan_limit) {
        // Head and tail: jump to the last bytes of the data, once. A jump never goes
        // back into what this block has read already: where the last bytes begin
        // before its end, the scan simply goes on from there (or, past the end of
        // the data, stops), so no comment is recorded twice.
        scan_limit = data_end;
        const std::uint64_t tail_end = data_end > kTailStart ? data_end - kTailStart : 0;
        block_end = std::max(block_end, tail_end);
        scan_whole_file = true;
      }
      offset = block_end > kOverlap ? block_end - kOverlap : 0;
      if (block_end > data_end) break;
      if (count < kBlockSize) break;
    }
  }

 private:
  /// Walks the first `count` bytes of `bytes` (which holds what follows too, up to
  /// kLookahead bytes where the file has them) except the last kOverlap.
  void ScanBlock(std::string_view bytes, std::size_t count, std::uint64_t block_start) {
    if (count <= kOverlap) return;
    const char* data = bytes.data();
    const std::size_t end = count - kOverlap;
    std::size_t p = 0;
    while (p < end) {
      const void* hit = std::memchr(data + p, '%', end - p);
      if (hit == nullptr) break;
      p = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
      if (skipping_ && EndsSkipSection(bytes.substr(p))) skipping_ = false;
      if (!skipping_) {
        const bool two_percent_signs = data[p + 1] == '%';
        if (p == 0 || IsLineEnd(data[p - 1])) {
          const std::string_view line = CommentLineAt(bytes, p);
          if (OpensSkipSection(line)) skipping_ = true;
          if (IsIndexed(line, two_percent_signs)) Record(block_start + p, line);
          if (two_percent_signs) ++p;
        }
      }
      ++p;
    }
  }

  void Record(std::uint64_t offset, std::string_view line) {
    std::string entry = std::to_string(offset);
    entry.reserve(entry.size() + 1 + line.size());
    entry.push_back(',');
    entry.append(line);
    index_.push_back(std::move(entry));
  }

  FileWindow& file_;
  std::vector<std::string>& index_;
  bool skipping_ = false;
};

/// A bounding box word converted as a decimal integer: an optional sign and the
/// digits that follow, 0 when there are none; clamped to the int32 range.
int BoxValue(std::string_view word) {
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
    negative = word[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
    value = std::min(value * 10 + (word[i] - '0'), 2147483648LL);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp(value, -2147483648LL, 2147483647LL));
}

}  // namespace

bool PageIndexer::IndexFile(const std::string& path, bool scan_whole_file, bool accept_eps,
                            Progress& progress) {
  if (scanning_) {
    // Called again from within the progress check: the running scan keeps its index.
    error_ = "a page file is being indexed already";
    return false;
  }
  ScanGuard guard(scanning_);
  index_.clear();
  error_.clear();
  if (!FileExists(path)) {
    error_ = "the file does not exist";
    return false;
  }

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  FileCloser closer(fd);
  std::uint64_t size = 0;
  if (fd < 0) {
    error_ = "the file cannot be opened: " + SystemErrorText(errno);
  } else {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      error_ = "the file cannot be read: " + SystemErrorText(errno);
    } else if (!S_ISREG(st.st_mode)) {
      // Directories, pipes and devices are no page files; a pipe could block for ever.
      error_ = S_ISDIR(st.st_mode) ? "the file is a directory" : "the file is not a regular file";
    } else {
      size = static_cast<std::uint64_t>(st.st_size);
    }
  }

  std::uint64_t scan_limit = size;
  std::uint64_t data_end = size;
  if (!scan_whole_file && size > kHeadLimit) scan_limit = kHeadLimit;
  const long long bar_maximum = static_cast<long long>(scan_limit);
  progress.SetCaption(kCaption);
  progress.SetText(NamePart(path));
  progress.SetMaximum(bar_maximum);

  index_.emplace_back(kBanner);
  if (!error_.empty()) {
    index_.emplace_back("0,");
    progress.SetPosition(bar_maximum);
    return false;
  }

  FileWindow file(fd);
  std::uint64_t offset = 0;
  bool eps = false;
  const std::string_view header = file.At(0, 12);
  if (header.size() >= 4 && LittleEndian32(header, 0) == kDosEpsMagic) {
    offset = LittleEndian32(header, 4);
    data_end = offset + LittleEndian32(header, 8);
    eps = true;
  }

  std::string first_line;
  offset = ReadFirstLine(file, offset, first_line);
  index_.push_back("0," + first_line);
  if (first_line.find("EPSF") != std::string::npos) eps = true;

  if (!std::string_view(first_line).starts_with(kFirstLineMagic)) {
    error_ = "the file is not a PostScript 3 file: its first line does not begin with \"" +
             std::string(kFirstLineMagic) + "\"";
  } else if (eps && !accept_eps) {
    error_ = "the file is an EPS file, and EPS files are not accepted here";
  }
  if (!error_.empty()) {
    progress.SetPosition(bar_maximum);
    return false;
  }

  BlockScan scan(file, index_);
  scan.Run(offset, scan_whole_file, scan_limit, data_end, bar_maximum, progress);
  return true;
}

bool PageIndexer::TakePlateColour(std::string& colour) const {
  bool found = false;
  for (const std::string& line : index_) {
    const std::size_t at = line.find(kPlateColour);
    if (at == std::string::npos) continue;
    // The name follows the keyword and one blank.
    const std::size_t from = std::min(at + kPlateColour.size() + 1, line.size());
    colour = line.substr(from, 255);
    found = true;
  }
  return found;
}

bool PageIndexer::FindBoundingBox(const std::string& path, BoundingBox& box, Progress& progress) {
  box = BoundingBox{};
  if (!IndexFile(path, false, true, progress)) return false;
  for (const std::string& line : index_) {
    for (std::string_view keyword : kBoxKeywords) {
      const std::size_t at = line.find(keyword);
      if (at == std::string::npos) continue;
      // The values follow the keyword and one more character, normally a blank.
      const std::size_t from = std::min(at + keyword.size() + 1, line.size());
      const std::string_view value = std::string_view(line).substr(from, 255);
      std::string word;
      WordAt(value, 1, word);
      if (EqualsIgnoreCase(word, "(atend)")) continue;  // the trailer has the values
      box.llx = BoxValue(word);
      if (WordAt(value, 2, word)) box.lly = BoxValue(word);
      if (WordAt(value, 3, word)) box.urx = BoxValue(word);
      if (WordAt(value, 4, word)) box.ury = BoxValue(word);
      return true;
    }
  }
  error_ = "the file has no bounding box comment";
  return false;
}

bool WordAt(std::string_view text, int n, std::string& word) {
  word.clear();
  if (n < 1) return false;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  for (int skipped = 1; skipped < n && i < text.size(); ++skipped) {
    while (i < text.size() && text[i] != ' ') ++i;
    while (i < text.size() && text[i] == ' ') ++i;
  }
  if (i >= text.size()) return false;
  std::size_t end = i;
  while (end < text.size() && text[end] != ' ') ++end;
  word.assign(text.substr(i, end - i));
  return true;
}

}  // namespace folvane
