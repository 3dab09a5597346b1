// Helpers of the Template tests: fixture files, the shared temporary folder and
// scripted dialogs, and a deterministic byte generator for hostile input.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/save_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace folvane::testing {

inline std::string FixturePath(const std::string& name) {
  return std::string(FOLVANE_FIXTURES) + "/templates/" + name;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Fixture(const std::string& name) { return ReadBytes(FixturePath(name)); }

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

/// A small deterministic generator (xorshift) for random-byte files.
inline std::string RandomBytes(std::uint32_t seed, std::size_t count) {
  std::uint32_t state = seed == 0 ? 1 : seed;
  std::string bytes(count, '\0');
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state & 0xFF);
  }
  return bytes;
}

}  // namespace folvane::testing
