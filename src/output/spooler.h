// The printer spooler as the raw printing service sees it: read a queue's port
// name, and send one raw document to a queue, which can be cancelled. The CUPS
// module implements it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folvane {

/// A printer queue and where it delivers.
struct QueueInfo {
  std::string Name;
  std::string DeviceUri;  ///< the queue's port name; empty when it could not be read
};

class Spooler {
 public:
  virtual ~Spooler() = default;
  /// The port name of `queue`. False with `error` when the queue cannot be opened
  /// or its information read.
  virtual bool PortName(const std::string& queue, std::string& port, std::string& error) = 0;
  /// Opens `queue`, creates a job titled `title` and starts its one raw document.
  virtual bool StartDocument(const std::string& queue, const std::string& title,
                             std::string& error) = 0;
  /// Sends bytes of the open document.
  virtual bool WriteDocument(std::string_view bytes, std::string& error) = 0;
  /// Ends the document, so the queue prints it, and closes the queue.
  virtual bool FinishDocument(std::string& error) = 0;
  /// Drops the open document and cancels its job: nothing of it is printed.
  virtual void CancelDocument() = 0;
  /// The job that the last finished document became, as "QUEUE-ID".
  virtual std::string LastJobName() const = 0;
  /// The queues of the print server, sorted by name.
  virtual bool Queues(std::vector<QueueInfo>& queues, std::string& error) = 0;
};

}  // namespace folvane
