// Golden files of generated text: compare byte for byte and name the first line
// that differs. FOLVANE_REGENERATE_GOLDENS=1 rewrites the golden file from the
// text first, for a reviewer to read the diff.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace folvane::testing {

/// The text's CR LF lines; the last holds what follows the last CR LF.
inline std::vector<std::string> SplitCrLf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string_view::npos; start = at + 2)
    lines.emplace_back(text.substr(start, at - start));
  lines.emplace_back(text.substr(start));
  return lines;
}

/// True when `line` is one of the text's CR LF lines.
inline bool HasLine(std::string_view text, std::string_view line) {
  for (const std::string& l : SplitCrLf(text))
    if (l == line) return true;
  return false;
}

inline void ExpectGoldenFile(const std::string& path, const std::string& actual) {
  const char* regenerate = std::getenv("FOLVANE_REGENERATE_GOLDENS");
  if (regenerate && std::string(regenerate) == "1") WriteFile(path, actual);
  const std::string expected = ReadFile(path);
  if (expected == actual) return;
  const auto want = SplitCrLf(expected);
  const auto got = SplitCrLf(actual);
  for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
    const std::string w = i < want.size() ? want[i] : "<end>";
    const std::string g = i < got.size() ? got[i] : "<end>";
    if (w != g) {
      ADD_FAILURE() << path << " line " << i + 1 << "\n  golden: [" << w << "]\n  actual: [" << g
                    << "]";
      return;
    }
  }
  ADD_FAILURE() << path << " differs (line ends?)";
}

}  // namespace folvane::testing
