// Files that are not plain files, for tests of code that must not hang or
// misread on them: a UNIX socket, and a FIFO guard that opens the writing end
// after ten seconds, so that code which waits on the FIFO fails its test instead
// of hanging it.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace folvane::testing {

/// Makes `path` a UNIX socket: a file that exists and has read and write bits, but
/// that open() refuses.
inline bool MakeSocketFile(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

/// While it lives, a writer waits ten seconds and then opens the FIFO for writing,
/// which releases a reader that waited for one. Done() ends the wait; Released()
/// then says whether the writer had to step in.
class FifoWriterAfterTimeout {
 public:
  explicit FifoWriterAfterTimeout(std::string fifo)
      : fifo_(std::move(fifo)), writer_([this] { Run(); }) {}
  ~FifoWriterAfterTimeout() { Done(); }
  FifoWriterAfterTimeout(const FifoWriterAfterTimeout&) = delete;
  FifoWriterAfterTimeout& operator=(const FifoWriterAfterTimeout&) = delete;

  void Done() {
    done_ = true;
    if (writer_.joinable()) writer_.join();
  }
  bool Released() const { return released_; }

 private:
  void Run() {
    for (int i = 0; i < 1000 && !done_; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done_) return;
    const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      released_ = true;
      ::close(fd);
    }
  }

  std::string fifo_;
  std::atomic<bool> done_{false};
  std::atomic<bool> released_{false};
  std::thread writer_;
};

}  // namespace folvane::testing
