/*
 * Reads tokens and lines from a ByteSource in buffered blocks: FileSource wraps a POSIX descriptor
 * and TextSource a string in memory. Fill loads up to kBufferSize bytes into the reader's own
 * buffer, and NextByte hands them out one at a time, keeping the end flag as a read of one byte
 * per system call would. ReadToken and ReadLineRest sort each byte by its low seven bits. Position
 * and Seek work on absolute offsets and reuse the buffer when the target lies in it. ReadBytes and
 * WriteText are separate raw helpers on a descriptor that retry on EINTR.
 */
#include "core/token_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace folvane {
namespace {

// Size of each block that Fill asks the source for, and of the buffer the constructor allocates.
constexpr std::size_t kBufferSize = 65536;

class FileSource final : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  // The source owns the descriptor and closes it when the reader drops it; copying is deleted so
  // that there is only ever one close.
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Reads interrupted by a signal are retried; any other error returns 0, which Fill treats as the
  // end of input.
  std::size_t Read(char* buffer, std::size_t count) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, count);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return 0;
    }
  }
  bool Seek(std::uint64_t offset) override {
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
  }

 private:
  int fd_;
};

class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  std::size_t Read(char* buffer, std::size_t count) override {
    // The inner min keeps the subtraction from wrapping when a Seek put offset_ past the text:
    // with a 10-byte text and offset_ 12, n is 10 - 10 = 0.
    const std::size_t n = std::min(count, text_.size() - std::min(offset_, text_.size()));
    if (n > 0) std::memcpy(buffer, text_.data() + offset_, n);
    offset_ += n;
    return n;
  }
  bool Seek(std::uint64_t offset) override {
    // Any offset is accepted; one past the end only makes later reads return 0.
    offset_ = static_cast<std::size_t>(offset);
    return true;
  }

 private:
  std::string text_;
  std::size_t offset_ = 0;
};

// Bytes are classified by their low seven bits; the byte stored is the byte read.
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kReturn = 13;
constexpr unsigned char kCtrlZ = 26;
constexpr unsigned char kBlank = 32;
constexpr unsigned char kQuote = 34;

}  // namespace

void EndOfInput::Clear(int first, int last) {
  // Inclusive, and does nothing when first > last; a channel outside 0 to 15 makes std::array::at
  // throw std::out_of_range.
  for (int channel = first; channel <= last; ++channel) Set(channel, false);
}

// Stops at a full count, at a read of 0 or at an error other than EINTR; any short total sets the
// flag. Example: count 100 with reads of 60 and then 0 returns 60 and sets the flag.
std::size_t ReadBytes(int fd, void* buffer, std::size_t count, int channel, EndOfInput& flags) {
  std::size_t total = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (total < count) {
    const ssize_t n = ::read(fd, bytes + total, count - total);
    if (n > 0) {
      total += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  flags.Set(channel, total < count);
  return total;
}

// Partial writes resume at done; a write of 0 bytes or an error other than EINTR gives false.
// Empty text returns true without a system call.
bool WriteText(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
  return true;
}

TokenReader::TokenReader(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), buffer_(new char[kBufferSize]) {}

TokenReader::TokenReader(TokenReader&&) noexcept = default;
TokenReader& TokenReader::operator=(TokenReader&&) noexcept = default;
TokenReader::~TokenReader() = default;

TokenReader TokenReader::FromText(std::string text) {
  return TokenReader(std::make_unique<TextSource>(std::move(text)));
}

std::optional<TokenReader> TokenReader::Open(const std::string& path) {
  // Without waiting: a FIFO with no writer then reads as empty instead of
  // blocking the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  return TokenReader(std::make_unique<FileSource>(fd));
}

// Refills from the start of the buffer and advances source_offset_ by what came, keeping it just
// past the buffered bytes; Position and Seek rely on that.
bool TokenReader::Fill() {
  next_ = 0;
  end_ = source_->Read(buffer_.get(), kBufferSize);
  source_offset_ += end_;
  return end_ > 0;
}

bool TokenReader::NextByte(unsigned char& byte) {
  // The flag is set only when a byte was asked for and none came, and any delivered byte clears
  // it.
  if (next_ == end_ && !Fill()) {
    at_end_ = true;
    return false;
  }
  byte = static_cast<unsigned char>(buffer_[next_++]);
  at_end_ = false;
  return true;
}

bool TokenReader::ReadToken(std::string& token) {
  token.clear();
  std::size_t stored = 0;   // bytes stored, the hidden ones and quote ends included
  bool hidden = false;      // a NUL has been stored: nothing after it is visible
  bool quoted = false;
  // Every byte is counted, so stored tells an empty quoted pair from nothing at all; only bytes
  // before the first NUL, up to kMaxToken, reach token.
  auto store = [&](unsigned char byte) {
    ++stored;
    if (byte == 0) hidden = true;
    if (!hidden && token.size() < kMaxToken) token.push_back(static_cast<char>(byte));
  };
  unsigned char byte = 0;
  while (NextByte(byte)) {
    // 0x8A therefore acts as a line feed and 0xA0 as a blank, while store keeps the full byte.
    switch (byte & 0x7F) {
      case kLineFeed:
        return true;
      case kReturn:
        break;
      // Stops with false even though bytes may remain; whatever was stored stays in token.
      case kCtrlZ:
        return false;
      // A blank ends a token only once something was stored, so "  ab c" gives "ab" and then "c".
      case kBlank:
        if (quoted) {
          store(byte);
        } else if (stored > 0) {
          return true;
        }
        break;
      case kQuote:
        // The closing quote stores a NUL, which hides the rest: for "a b"c the token is "a b", and
        // the c is read but dropped.
        if (quoted) store(0);
        quoted = !quoted;
        break;
      default:
        store(byte);
        break;
    }
  }
  return false;
}

// Blanks and quotes are kept as ordinary bytes; only LF, CR, Ctrl-Z and a NUL byte are treated
// specially.
bool TokenReader::ReadLineRest(std::string& line) {
  line.clear();
  bool hidden = false;
  unsigned char byte = 0;
  while (NextByte(byte)) {
    switch (byte & 0x7F) {
      case kLineFeed:
        return true;
      case kReturn:
        break;
      case kCtrlZ:
        return false;
      default:
        if (byte == 0) hidden = true;
        if (!hidden && line.size() < kMaxToken) line.push_back(static_cast<char>(byte));
        break;
    }
  }
  return false;
}

bool TokenReader::NothingLeft() {
  if (at_end_) return true;
  const std::uint64_t start = Position();
  unsigned char byte = 0;
  bool only_blank = true;
  while (NextByte(byte)) {
    const unsigned char low = byte & 0x7F;
    if (low != kLineFeed && low != kReturn && low != kBlank) {
      only_blank = false;
      break;
    }
  }
  // The early return means the flag was false on entry; the scan's end of input is not a read by
  // the caller, so the flag goes back to false.
  at_end_ = false;
  Seek(start);
  return only_blank;
}

bool TokenReader::Seek(std::uint64_t offset) {
  // Keep the buffer when the target is inside it.
  const std::uint64_t buffer_start = source_offset_ - end_;
  // buffer_start = source_offset_ - end_. After one full block, source_offset_ and end_ are both
  // 65536: Seek(100) sets next_ to 100, and Seek(65536) sets next_ = end_ so the next byte comes
  // from Fill.
  if (offset >= buffer_start && offset <= source_offset_) {
    next_ = static_cast<std::size_t>(offset - buffer_start);
    return true;
  }
  // A target outside the buffer drops it, so the next NextByte fills from the new offset.
  next_ = end_ = 0;
  if (!source_->Seek(offset)) return false;
  source_offset_ = offset;
  return true;
}

}  // namespace folvane
