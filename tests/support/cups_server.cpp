/*
 * Runs a private cupsd for the printing tests on a loopback port, with its configuration, spool,
 * logs and backends all inside one temporary folder. Get creates the single instance through
 * Start, which writes cupsd.conf and cups-files.conf, links the system CUPS helpers, installs a
 * shell capture backend, spawns cupsd in the foreground and polls until it accepts connections.
 * After that, AddQueue creates lpadmin queues whose backend writes each job as job-<id>.prn into a
 * numbered folder. CapturedFiles, WaitForCaptures, JobStates and WaitForJobsToEnd poll those
 * folders and the server's job list. At program exit the destructor stops cupsd and deletes the
 * folder.
 */
#include "support/cups_server.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "support/run_cli.h"

namespace folvane::testing {
namespace {

namespace fs = std::filesystem;

/// A port nobody listens on now.
int FreePort() {
  // Binding to port 0 lets the kernel pick an unused loopback port, and getsockname reads that
  // port back; it stays 0 when either call fails.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// A successful connect means something accepts connections on the port; Start uses this as its
// test that cupsd is ready.
bool Listening(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// The backend is written with mode 0755 through this, so cupsd can execute it.
void Write(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  ::chmod(path.c_str(), mode);
}

/// The backend: without arguments it names its device; with a job it writes the
/// job (from the file of its 6th argument, or from stdin) into the folder of its
/// device URI, under a temporary name first so a test never reads half a job.
constexpr const char* kCaptureBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Capture"'; exit 0; fi
umask 022
dir=${DEVICE_URI#capture:}
dir=${dir%/\*.pdf}
out="$dir/job-$1.prn"
if [ -n "$6" ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out"
exit 0
)";

// A function-local static holds the one server. Get fills it, and the atexit handler resets it,
// which runs the destructor.
std::unique_ptr<CupsServer>& Instance() {
  static std::unique_ptr<CupsServer> server;
  return server;
}

}  // namespace

CupsServer* CupsServer::Get() {
  std::unique_ptr<CupsServer>& server = Instance();
  // Later calls return the running server. If Start fails, `started` is destroyed on return, so
  // its destructor stops any spawned cupsd and removes the folder, and the next call tries again.
  if (server) return server.get();
  std::unique_ptr<CupsServer> started(new CupsServer);
  std::string error;
  if (!started->Start(error)) {
    ADD_FAILURE() << "The test CUPS server did not start: " << error << "\n" << started->ErrorLog();
    return nullptr;
  }
  server = std::move(started);
  // Stopped when the test program ends.
  std::atexit([] { Instance().reset(); });
  return server.get();
}

bool CupsServer::Start(std::string& error) {
  const char* cupsd = "/usr/sbin/cupsd";
  // The check comes before any folder is made, so a missing cupsd leaves nothing behind.
  if (::access(cupsd, X_OK) != 0) {
    error = "cupsd is not installed (Debian package cups-daemon)";
    return false;
  }
  std::string pattern = (fs::temp_directory_path() / "folvane-cups-XXXXXX").string();
  // mkdtemp writes the generated name into the pattern in place, which is why it gets the string's
  // own buffer.
  if (!::mkdtemp(pattern.data())) {
    error = "no temporary folder";
    return false;
  }
  root_ = pattern;
  ::chmod(root_.c_str(), 0755);
  for (const char* sub : {"conf", "spool", "cache", "state", "log", "serverbin",
                          "serverbin/backend", "captures"})
    fs::create_directories(root_ + "/" + sub);
  // Everything CUPS runs, but the backends: they are ours.
  for (const auto& entry : fs::directory_iterator("/usr/lib/cups"))
    if (entry.path().filename() != "backend")
      fs::create_symlink(entry.path(), root_ + "/serverbin/" + entry.path().filename().string());
  Write(root_ + "/serverbin/backend/capture", kCaptureBackend, 0755);

  // The port is picked first because both the Listen line and address_ are built from it.
  const int port = FreePort();
  address_ = "127.0.0.1:" + std::to_string(port);
  // cupsd listens only on the chosen loopback address and allows every request, including /admin,
  // so lpadmin works without authentication. Failed jobs are not retried, and job history is kept
  // so finished jobs still show in JobStates.
  Write(root_ + "/conf/cupsd.conf",
        "Listen " + address_ +
            "\nLogLevel warn\nWebInterface No\nBrowsing Off\nDefaultAuthType None\n"
            "JobRetryLimit 0\nPreserveJobHistory Yes\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
  // cupsd will not run its children as root: as root it is given lp.
  const bool root = ::geteuid() == 0;
  std::string files;
  // Without root, SystemGroup names the caller's effective group so the caller counts as an
  // administrator; "users" is used when that group has no entry.
  if (root) {
    files += "User lp\nGroup lp\nSystemGroup lpadmin\n";
  } else {
    const group* primary = ::getgrgid(::getegid());
    files += std::string("SystemGroup ") + (primary ? primary->gr_name : "users") + "\n";
  }
  // Every path cupsd writes points inside root_, while DataDir still reads the system's shared
  // CUPS data.
  files += "ServerRoot " + root_ + "/conf\nRequestRoot " + root_ + "/spool\nCacheDir " + root_ +
           "/cache\nStateDir " + root_ + "/state\nServerBin " + root_ +
           "/serverbin\nDataDir /usr/share/cups\nErrorLog " + root_ + "/log/error_log\nAccessLog " +
           root_ + "/log/access_log\nPageLog " + root_ + "/log/page_log\nFileDevice Yes\n";
  Write(root_ + "/conf/cups-files.conf", files);
  // As root, the folders cupsd and the backend write are given to lp. This is skipped without an
  // error when no lp account exists.
  if (root) {
    if (const passwd* lp = ::getpwnam("lp")) {
      for (const char* sub : {"conf", "spool", "cache", "state", "log", "captures"}) {
        const std::string path = root_ + "/" + sub;
        if (::chown(path.c_str(), lp->pw_uid, lp->pw_gid) != 0) {
          error = "cannot give " + path + " to lp";
          return false;
        }
      }
    }
  }

  const std::string conf = root_ + "/conf/cupsd.conf";
  const std::string files_conf = root_ + "/conf/cups-files.conf";
  const std::string out = root_ + "/log/cupsd.out";
  // -F keeps cupsd in the foreground, so pid_ is cupsd itself and can be waited for and killed. -c
  // and -s name the two files written above.
  std::vector<std::string> argv = {cupsd, "-F", "-c", conf, "-s", files_conf};
  std::vector<char*> args;
  // posix_spawn needs mutable char pointers ending in nullptr; they point into argv, which lives
  // until the end of Start.
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stdin comes from /dev/null, and stdout and stderr both go to cupsd.out, which is read back if
  // cupsd exits at once.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, cupsd, &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    error = "cannot start cupsd";
    return false;
  }
  pid_ = pid;
  ::setenv("CUPS_SERVER", address_.c_str(), 1);
  cupsSetServer(address_.c_str());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Listening(port)) {
    int status = 0;
    // WNOHANG returns the pid only once cupsd has exited. pid_ is then set to -1 so the destructor
    // sends no signal to a process that is gone.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      std::ifstream log(out);
      error = "cupsd ended at once: " +
              std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
      return false;
    }
    // On a timeout pid_ stays set, so the destructor, which runs when Get drops `started`,
    // terminates the still-running cupsd.
    if (std::chrono::steady_clock::now() > deadline) {
      error = "cupsd does not listen on " + address_;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// SIGTERM is sent first, then up to 100 polls of 50 ms (five seconds). A cupsd that is still
// running gets SIGKILL and a blocking wait, so it does not remain as a zombie.
CupsServer::~CupsServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
  // root_ is empty when Start stopped before mkdtemp. The error_code overload keeps removal
  // failures from throwing inside the destructor.
  if (!root_.empty()) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
}

bool CupsServer::AddQueue(const std::string& name, std::string& capture_folder,
                          const std::string& device_uri) {
  // next_folder_ gives each queue a fresh folder: captures/0, captures/1, and so on. Mode 0777
  // lets the backend write there when it runs as lp.
  capture_folder = root_ + "/captures/" + std::to_string(next_folder_++);
  fs::create_directories(capture_folder);
  ::chmod(capture_folder.c_str(), 0777);
  // With an explicit device_uri the folder is still created and returned, but the queue does not
  // deliver into it.
  const std::string uri = device_uri.empty() ? "capture:" + capture_folder : device_uri;
  // -E enables the queue and makes it accept jobs. No driver or PPD is given, so the queue is raw.
  const RunResult result = RunProgram({"/usr/sbin/lpadmin", "-p", name, "-E", "-v", uri});
  if (result.status != 0) {
    ADD_FAILURE() << "lpadmin -p " << name << ": " << result.err;
    return false;
  }
  return true;
}

std::vector<std::string> CupsServer::CapturedFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    if (entry.path().extension() == ".prn") files.push_back(entry.path().string());
  // Names sort as text, so job-10.prn comes before job-9.prn.
  std::sort(files.begin(), files.end());
  return files;
}

bool CupsServer::WaitForCaptures(const std::string& folder, std::size_t count, double seconds) {
  // The seconds are truncated to whole milliseconds; the folder is polled every 50 ms.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (CapturedFiles(folder).size() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::vector<int> CupsServer::JobStates(const std::string& queue) const {
  cups_job_t* jobs = nullptr;
  // CUPS_HTTP_DEFAULT uses the server set by cupsSetServer, and CUPS_WHICHJOBS_ALL includes
  // finished jobs. A negative count on error leaves the loop empty and gives an empty result.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::vector<std::pair<int, int>> states;
  for (int i = 0; i < count; ++i) states.emplace_back(jobs[i].id, static_cast<int>(jobs[i].state));
  cupsFreeJobs(count, jobs);
  // Pairs sort by job id first, so the states come out in the order the jobs were created.
  std::sort(states.begin(), states.end());
  std::vector<int> result;
  for (const auto& s : states) result.push_back(s.second);
  return result;
}

bool CupsServer::WaitForJobsToEnd(const std::string& queue, double seconds) const {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  for (;;) {
    const std::vector<int> states = JobStates(queue);
    // In IPP, stopped is 6, so this accepts only canceled (7), aborted (8) and completed (9).
    // Pending, held, processing and stopped jobs keep the wait going. An empty job list counts as
    // ended.
    if (std::all_of(states.begin(), states.end(), [](int s) { return s >= IPP_JSTATE_STOPPED + 1; }))
      return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string CupsServer::ErrorLog() const {
  std::ifstream log(root_ + "/log/error_log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // Only the last 4000 bytes are kept so failure messages stay short; a log that cannot be read
  // gives an empty string.
  return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
}

}  // namespace folvane::testing
