// Running a child program for the benchmarks: an argument vector, no shell,
// standard input from /dev/null, standard output and error into files, the wall
// time and, under GNU time, the peak resident set.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace folvane::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// What a child process did.
struct ChildRun {
  bool ran = false;     ///< it started and exited normally
  int exit_status = -1;
  double seconds = 0;   ///< wall time from start to exit
  long max_rss_kb = 0;  ///< its peak resident set, when measured
};

inline std::string ReadSmallFile(const std::string& path) {
  std::string text;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0 && text.size() < 65536)
    text.append(buffer, n);
  std::fclose(in);
  return text;
}

/// Where GNU time lives; it measures the peak resident set of the runs.
constexpr const char* kTimeProgram = "/usr/bin/time";

/// Runs `args` with stdin from /dev/null and stdout and stderr into files. With
/// `rss_path`, the command runs under GNU time, which writes its peak resident set
/// there. The peak is taken by a small process of its own: a child spawned from
/// this one shares this process's memory until it execs, and the kernel carries
/// that memory's peak (the mapped page files) into the child's ru_maxrss.
inline ChildRun RunChild(const std::vector<std::string>& args, const std::string& stdout_path,
                  const std::string& stderr_path, const std::string& rss_path = "") {
  ChildRun result;
  std::vector<std::string> command;
  if (!rss_path.empty()) command = {kTimeProgram, "-f", "%M", "-o", rss_path};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;
  int status = 0;
  pid_t waited = 0;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  result.seconds = Seconds(Clock::now() - start);
  if (waited != pid || !WIFEXITED(status)) return result;
  result.ran = true;
  result.exit_status = WEXITSTATUS(status);
  if (!rss_path.empty()) {
    // The figure is the last line; a failed command has a line about it before.
    const std::string text = ReadSmallFile(rss_path);
    const std::size_t last = text.find_last_of('\n', text.size() > 1 ? text.size() - 2 : 0);
    result.max_rss_kb = std::atol(text.c_str() + (last == std::string::npos ? 0 : last + 1));
  }
  return result;
}

}  // namespace folvane::bench
