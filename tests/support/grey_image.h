// Grey pictures that Ghostscript renders with pgmraw, read back for checks of
// where things landed on a sheet.
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace folvane::testing {

/// A grey picture, 0 black .. 255 white; row 0 is the top of the page.
struct GreyImage {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

/// Parses a binary PGM ("P5", maximum 255).
inline bool ParsePgm(const std::string& bytes, GreyImage& image) {
  std::size_t at = 0;
  auto next_token = [&]() -> std::string {
    for (;;) {
      while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
      if (at < bytes.size() && bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
        continue;
      }
      break;
    }
    const std::size_t start = at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    return bytes.substr(start, at - start);
  };
  if (next_token() != "P5") return false;
  image.width = std::atoi(next_token().c_str());
  image.height = std::atoi(next_token().c_str());
  const int maximum = std::atoi(next_token().c_str());
  ++at;  // the single blank after the header
  const auto size = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (maximum != 255 || image.width <= 0 || image.height <= 0 || bytes.size() < at + size)
    return false;
  image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  return true;
}

}  // namespace folvane::testing
