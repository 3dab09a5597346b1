// The spooler over libcups: raw jobs to the queues of the print server that
// CUPS_SERVER (or the client configuration) names. Errors carry CUPS's own message
// and, as "(ErrorCode: N)", its IPP status.
#pragma once

#include <memory>

#include "output/spooler.h"

namespace folvane {

class CupsSpooler final : public Spooler {
 public:
  CupsSpooler();
  ~CupsSpooler() override;
  CupsSpooler(const CupsSpooler&) = delete;
  CupsSpooler& operator=(const CupsSpooler&) = delete;

  bool PortName(const std::string& queue, std::string& port, std::string& error) override;
  bool StartDocument(const std::string& queue, const std::string& title,
                     std::string& error) override;
  bool WriteDocument(std::string_view bytes, std::string& error) override;
  bool FinishDocument(std::string& error) override;
  void CancelDocument() override;
  std::string LastJobName() const override { return last_job_; }
  bool Queues(std::vector<QueueInfo>& queues, std::string& error) override;

 private:
  struct Document;
  std::unique_ptr<Document> document_;
  std::string last_job_;
};

/// The text of CUPS's last error: its message, then "(ErrorCode: N)" with the IPP
/// status.
std::string CupsErrorText();

}  // namespace folvane
