// A plain transcription of the indexer's scan over a file's bytes in memory, with a
// file position and reads as the scan makes them: one 10000-byte read per block,
// one byte at a time for lines, every comment line read to its end. The indexer's
// buffered scan must find exactly what this finds. The jump to the tail of a large
// file goes forward only, so that no comment is recorded twice.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace folvane::testing {

struct ReferenceScan {
  bool scanned = false;
  std::vector<std::string> index;
};

namespace reference_detail {

/// A file opened for reading: its bytes and a position.
struct OpenFile {
  const std::string& bytes;
  std::int64_t position = 0;

  std::size_t Read(char* out, std::size_t count) {
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    if (position < 0 || position >= size) return 0;
    const std::size_t got = std::min<std::size_t>(count, static_cast<std::size_t>(size - position));
    std::memcpy(out, bytes.data() + position, got);
    position += static_cast<std::int64_t>(got);
    return got;
  }
  int ReadByte() {
    char c = 0;
    return Read(&c, 1) == 1 ? static_cast<unsigned char>(c) : -1;
  }
  /// The file's bytes from `offset`, at most `count` of them.
  std::string Text(std::int64_t offset, std::size_t count) const {
    if (offset >= static_cast<std::int64_t>(bytes.size())) return "";
    return bytes.substr(static_cast<std::size_t>(offset), count);
  }
};

inline std::uint32_t Read32(OpenFile& file) {
  unsigned char b[4] = {0, 0, 0, 0};
  for (unsigned char& byte : b) {
    const int c = file.ReadByte();
    byte = c < 0 ? 0 : static_cast<unsigned char>(c);
  }
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

inline bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace reference_detail

inline ReferenceScan ReferenceIndex(const std::string& bytes, bool scan_whole_file,
                                    bool accept_eps) {
  using namespace reference_detail;
  ReferenceScan result;
  std::vector<std::string>& index = result.index;
  OpenFile file{bytes};
  const std::int64_t size = static_cast<std::int64_t>(bytes.size());
  std::int64_t scan_limit = size;
  std::int64_t data_end = size;
  if (!scan_whole_file && size > 1000000) scan_limit = 1000000;
  index.push_back("Folvane Indexer V1.0");

  bool eps = false;
  if (size >= 4 && Read32(file) == 0xC6D3D0C5u) {
    const std::uint32_t offset = Read32(file);
    const std::uint32_t length = Read32(file);
    data_end = static_cast<std::int64_t>(offset) + length;
    file.position = offset;
    eps = true;
  } else {
    file.position = 0;
  }

  std::string first;
  for (;;) {
    first.clear();
    bool read_any = false;
    while (first.size() < 10000) {
      const int c = file.ReadByte();
      if (c < 0) break;
      read_any = true;
      if (c == '\n' || c == '\r') break;
      first.push_back(static_cast<char>(c));
    }
    if (!(first.empty() && read_any)) break;
  }
  index.push_back("0," + first);
  if (first.find("EPSF") != std::string::npos) eps = true;
  if (!StartsWith(first, "%!PS-Adobe-3") || (eps && !accept_eps)) return result;

  static const char* const kOpeners[] = {"%%BeginBinary", "%%BeginFont",
                                         "%%BeginData:", "%AI9_PrivateDataBegin",
                                         "%%BeginDataCountAtEnd:"};
  bool skip = false;
  std::vector<char> block(10000);
  for (;;) {
    const std::int64_t block_start = file.position;
    const std::size_t count = file.Read(block.data(), block.size());
    std::int64_t block_end = file.position;
    for (std::int64_t p = 0; p < static_cast<std::int64_t>(count) - 3; ++p) {
      if (skip && block[p] == '%') {
        if (file.Text(block_start + p, 5) == "%%End" ||
            file.Text(block_start + p, 19) == "%AI9_PrivateDataEnd")
          skip = false;
      }
      if (!skip && block[p] == '%') {
        const int kind = block[p + 1] == '%' ? 2 : 1;
        if (p == 0 || block[p - 1] == '\r' || block[p - 1] == '\n') {
          file.position = block_start + p;
          std::string line;
          for (int c = file.ReadByte(); c >= 0 && c != '\n' && c != '\r'; c = file.ReadByte()) {
            if (line.size() < 1024) line.push_back(static_cast<char>(c));
          }
          for (const char* opener : kOpeners) {
            if (StartsWith(line, opener)) skip = true;
          }
          const char c = line.size() > static_cast<std::size_t>(kind) ? line[kind] : '\0';
          if ((c >= 'A' && c <= 'Z' && line.size() < 79) || c == '+')
            index.push_back(std::to_string(block_start + p) + "," + line);
          if (kind == 2) ++p;
        }
      }
    }
    if (!scan_whole_file && block_end > scan_limit) {
      scan_limit = data_end;
      // The jump never goes back into bytes this block has read.
      block_end = std::max(block_end, data_end - 5003);
      scan_whole_file = true;
    }
    file.position = block_end - 3;
    if (block_end > data_end) break;
    if (count != block.size()) break;
  }
  result.scanned = true;
  return result;
}

}  // namespace folvane::testing
