// The token reader of the settings file, Templates and Publications: blank-
// separated tokens, optionally in double quotes, read from one input that the
// reader owns. Also the end-of-input channel flags and the raw byte helpers that
// the source-file merge shares with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace folvane {

/// End-of-input flags, one per input channel. A read on a channel sets its flag
/// when it delivered fewer bytes than asked for, and clears it otherwise.
class EndOfInput {
 public:
  static constexpr int kChannels = 16;
  static constexpr int kSourceFile = 1;  ///< the page file being merged into a job
  static constexpr int kTokens = 3;      ///< the token reader's input

  bool operator[](int channel) const { return flags_.at(static_cast<std::size_t>(channel)); }
  void Set(int channel, bool value) { flags_.at(static_cast<std::size_t>(channel)) = value; }
  /// Clears channels first to last, inclusive.
  void Clear(int first, int last);

 private:
  std::array<bool, kChannels> flags_{};
};

/// Reads up to count bytes from fd (retrying on EINTR) and sets the channel's flag
/// when fewer came. A read error counts as end of input.
std::size_t ReadBytes(int fd, void* buffer, std::size_t count, int channel, EndOfInput& flags);

/// Writes every byte of text to fd; true when all of it was written.
bool WriteText(int fd, std::string_view text);

/// A seekable source of bytes: a file or text in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Up to count bytes; 0 at the end or on a read error.
  virtual std::size_t Read(char* buffer, std::size_t count) = 0;
  /// Moves to an absolute offset; false when the source cannot.
  virtual bool Seek(std::uint64_t offset) = 0;
};

/// Reads tokens from the input it owns. Reading is buffered; AtEnd() is set exactly
/// when a read of one more byte found none, as with one system call per byte.
class TokenReader {
 public:
  /// Visible bytes kept of one token or line; the rest is read and dropped, so a
  /// hostile file cannot make the reader hold more than this.
  static constexpr std::size_t kMaxToken = 65536;

  explicit TokenReader(std::unique_ptr<ByteSource> source);
  /// Reads the text given, for tests and for text already in memory.
  static TokenReader FromText(std::string text);
  /// Opens a file for reading; nullopt (and errno left set) when it cannot be opened.
  static std::optional<TokenReader> Open(const std::string& path);

  TokenReader(TokenReader&&) noexcept;
  TokenReader& operator=(TokenReader&&) noexcept;
  ~TokenReader();

  /// Next token into `token`. True when it ended at a blank or a line feed, false
  /// at end of input or a Ctrl-Z. Quotes group blanks and are not delivered; what
  /// follows a closing quote up to the token's end is read but not delivered.
  bool ReadToken(std::string& token);
  /// The rest of the current line, without its CR bytes and line feed. True when
  /// it ended at a line feed.
  bool ReadLineRest(std::string& line);

  /// The end-of-input flag of the token channel: the last byte read found none.
  bool AtEnd() const { return at_end_; }
  /// True when AtEnd() is set or nothing but blanks and line ends is left, so that
  /// no further token can carry a value. Does not move the read position.
  bool NothingLeft();

  /// Offset of the next byte the reader will deliver.
  std::uint64_t Position() const { return source_offset_ - (end_ - next_); }
  /// Moves the read position; the end-of-input flag keeps its value.
  bool Seek(std::uint64_t offset);

 private:
  /// One byte as the operating system would give it; false at the end.
  bool NextByte(unsigned char& byte);
  bool Fill();

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<char[]> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::uint64_t source_offset_ = 0;  // offset just past the buffered bytes
  bool at_end_ = false;
};

}  // namespace folvane
