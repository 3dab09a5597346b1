// Helpers of the indexer tests: whole-file reads and writes, DOS EPS binary
// headers, and running another program (the CLI, Ghostscript, groff) with an
// argument vector and its output in files.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/progress.h"
#include "publications/indexer.h"
#include "support/temp_dir.h"

namespace folvane::testing {

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The index as text: each line followed by a line feed, as folvane-cli prints it.
inline std::string IndexText(const std::vector<std::string>& index) {
  std::string text;
  for (const std::string& line : index) text += line + "\n";
  return text;
}

inline void AppendLittleEndian32(std::string& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

/// A 30-byte DOS EPS binary header naming a PostScript section at `offset` of
/// `length` bytes and no preview.
inline std::string DosEpsHeader(std::uint32_t offset, std::uint32_t length) {
  std::string header = "\xC5\xD0\xD3\xC6";
  AppendLittleEndian32(header, offset);
  AppendLittleEndian32(header, length);
  for (int i = 0; i < 4; ++i) AppendLittleEndian32(header, 0);  // no WMF, no TIFF
  header += "\xFF\xFF";                                         // no checksum
  return header;
}

struct ProgramRun {
  bool started = false;
  int exit_status = -1;
  std::string out;
  std::string err;
};

/// Runs `argv` (argv[0] looked up on PATH) with stdin from /dev/null and stdout and
/// stderr into files of `dir`; never through a shell.
inline ProgramRun RunProgram(const std::vector<std::string>& argv, const TempDir& dir) {
  ProgramRun run;
  const std::string out_path = dir.File("program.out");
  const std::string err_path = dir.File("program.err");
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return run;
  run.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadBytes(out_path);
  run.err = ReadBytes(err_path);
  return run;
}

/// The box of a "%%BoundingBox: a b c d" line of the file's own text, as the
/// program that wrote it put it there; false when the file has none with numbers.
inline bool BoxWritten(const std::string& text, BoundingBox& box) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (std::sscanf(line.c_str(), "%%%%BoundingBox: %d %d %d %d", &box.llx, &box.lly, &box.urx,
                    &box.ury) == 4)
      return true;
  }
  return false;
}

}  // namespace folvane::testing
