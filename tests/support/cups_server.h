// A private CUPS server for the printing tests: cupsd started on 127.0.0.1 with a
// configuration folder of its own in a temporary folder, and stopped when the test
// program ends. Its queues deliver through a small capture backend that writes
// every job into the folder named by the queue's device URI ("capture:/folder"),
// so a test can read the bytes a queue received. CUPS_SERVER is set for this
// process and the programs it starts.
#pragma once

#include <string>
#include <vector>

namespace folvane::testing {

class CupsServer {
 public:
  /// The server of this test program, started at the first call. A server that
  /// cannot start fails the test (ADD_FAILURE) and returns null.
  static CupsServer* Get();

  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  /// "127.0.0.1:PORT".
  const std::string& Address() const { return address_; }

  /// Adds (or replaces) a raw queue with lpadmin. `device_uri` empty: a capture
  /// queue delivering into a new folder, whose path is returned. False on failure.
  bool AddQueue(const std::string& name, std::string& capture_folder,
                const std::string& device_uri = "");

  /// The files the capture backend wrote into `folder`, sorted by name.
  static std::vector<std::string> CapturedFiles(const std::string& folder);
  /// Waits until `folder` holds `count` captured files or `seconds` pass.
  static bool WaitForCaptures(const std::string& folder, std::size_t count, double seconds = 20);

  /// The state of each job of `queue` (IPP job-state: 3 pending ... 7 canceled,
  /// 8 aborted, 9 completed), in job order.
  std::vector<int> JobStates(const std::string& queue) const;
  /// Waits until no job of `queue` is pending, held or processing.
  bool WaitForJobsToEnd(const std::string& queue, double seconds = 20) const;

  /// The last lines of the server's error log, for failure messages.
  std::string ErrorLog() const;

 private:
  CupsServer() = default;
  bool Start(std::string& error);

  std::string root_;
  std::string address_;
  int pid_ = -1;
  int next_folder_ = 0;
};

}  // namespace folvane::testing
