/*
 * Starts other programs from an argument vector with posix_spawnp, with no shell involved. Run
 * connects the child's stdin to /dev/null and its stdout and stderr to one pipe, reads that pipe
 * until end of file, then reaps the child and reports its status. Start launches the child in its
 * own session without waiting and reaps it on a detached thread. Both share the argument-array
 * builder and the interrupt-proof wait.
 */
#include "output/program_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "core/paths.h"

extern char** environ;

namespace folvane {
namespace {

// The cap on captured output: 1 MiB, that is 1,048,576 bytes.
constexpr std::size_t kMaxOutput = 1u << 20;

// Builds the null-terminated char* array that posix_spawnp takes; the pointers point into argv's
// strings, so argv must stay alive and unchanged until the spawn returns.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Retries waitpid when a signal interrupts it and gives -1 on any other failure; a child killed by
// SIGKILL (9) yields 128 + 9 = 137.
int WaitFor(pid_t pid) {
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

}  // namespace

ProgramResult SystemProgramRunner::Run(const std::vector<std::string>& argv) {
  ProgramResult result;
  // An empty argv returns started false, status -1 and no output.
  if (argv.empty()) return result;
  int pipe_fds[2];
  // O_CLOEXEC keeps the pipe out of the child, except for the copies dup2 places on its fds 1 and
  // 2.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    result.output = SystemErrorText(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  std::vector<char*> args = ArgumentPointers(argv);
  pid_t pid = 0;
  // posix_spawnp returns its error number instead of setting errno, which is why that number goes
  // to SystemErrorText.
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  // The parent's write end is closed just above, so the read below reaches end of file once every
  // copy held by the child side is closed.
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    result.output = argv[0] + ": " + SystemErrorText(spawned);
    return result;
  }
  result.started = true;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Keep the first megabyte; read the rest so the program is not blocked.
    const std::size_t room = kMaxOutput - std::min(kMaxOutput, result.output.size());
    // With 1,048,000 bytes kept and n = 8192, room is 576 and only 576 bytes are appended; after
    // that, room is 0 and chunks are read and dropped.
    result.output.append(buffer, std::min(room, static_cast<std::size_t>(n)));
  }
  ::close(pipe_fds[0]);
  // The child is reaped only after its output has ended.
  result.status = WaitFor(pid);
  return result;
}

bool SystemProgramRunner::Start(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session, so the viewer outlives a terminal that is closed.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<char*> args = ArgumentPointers(argv);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // On failure no child exists, so no reaping thread is started.
  if (spawned != 0) return false;
  // Nobody waits for a viewer; a thread collects it when it ends.
  std::thread([pid] { WaitFor(pid); }).detach();
  return true;
}

}  // namespace folvane
