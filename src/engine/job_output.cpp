/*
 * Carries the job's bytes to their destination and opens and closes that destination for a run.
 * JobOutput::Write and Close keep the first failure and its text, and the two concrete outputs
 * only supply DoWrite and DoClose: one writes to a file descriptor with write(2), the other hands
 * the bytes to a PrintService document. OpenOutput closes any previous output, chooses the kind
 * from the settings (parallel port, printer queue, character device or plain file) and writes the
 * job start code before storing the output in OutputState. CloseOutput, HoldOutput and
 * WriteFailureMessage then close the output, mark the file read-only and report errors.
 */
#include "engine/job_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/paths.h"
#include "core/text.h"
#include "engine/device_snippets.h"

namespace folvane {
namespace {

/// A file, port or character device written with write(2).
class DescriptorOutput final : public JobOutput {
 public:
  // `plain_file` is decided by the caller and is the only thing that lets KernelCopyTarget expose
  // the descriptor.
  DescriptorOutput(int fd, std::string name, bool plain_file)
      : JobOutput(std::move(name)), fd_(fd), plain_file_(plain_file) {}
  // DoClose sets fd_ to -1, so the destructor closes the descriptor only for an output that was
  // never closed, such as one dropped after its job start failed.
  ~DescriptorOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }

  // The descriptor is offered only while the output is healthy and open, so a merge cannot copy
  // past a recorded failure or into a closed descriptor.
  int KernelCopyTarget() const override { return plain_file_ && !Failed() && !Closed() ? fd_ : -1; }

 protected:
  // write(2) may take fewer bytes than asked, so the loop advances `done` and retries until every
  // byte is sent. For example, 10 000 bytes taken as 8192 and then 1808 is two calls and a
  // success.
  bool DoWrite(std::string_view bytes, std::string& error) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // A write that takes nothing without an error has no room left.
      error = SystemErrorText(n < 0 ? errno : ENOSPC);
      return false;
    }
    return true;
  }

  // `completed` does not matter here: a descriptor is closed the same way whether the run finished
  // or not.
  bool DoClose(bool, std::string& error) override {
    const int result = ::close(fd_);
    fd_ = -1;
    // After EINTR the descriptor is gone on Linux and the data was handed over.
    if (result != 0 && errno != EINTR) {
      error = SystemErrorText(errno);
      return false;
    }
    return true;
  }

 private:
  // -1 once DoClose has run, so that the destructor does not close the descriptor a second time.
  int fd_;
  bool plain_file_;
};

/// A document of the printing service.
class PrinterOutput final : public JobOutput {
 public:
  PrinterOutput(PrintService& service, std::string name)
      : JobOutput(std::move(name)), service_(service) {}
  ~PrinterOutput() override {
    // A document left open is one whose run went wrong: discard it.
    if (!Closed()) {
      std::string ignored;
      service_.SetCancelDistill(true);
      service_.EndDoc(ignored);
    }
  }

 protected:
  // PrintService::Write returns the count NOT sent. It is capped at the input size, and only a
  // call that sent nothing counts as a failure. Example: 100 bytes with 30 left drops the 70 bytes
  // that were sent and retries the last 30.
  bool DoWrite(std::string_view bytes, std::string& error) override {
    while (!bytes.empty()) {
      std::string reason;
      const std::size_t left = std::min(service_.Write(bytes, reason), bytes.size());
      if (left == 0) return true;
      if (left == bytes.size()) {
        error = reason.empty()
                    ? Format("The printer took no more of the job (%zu bytes left)", left)
                    : reason;
        return false;
      }
      bytes.remove_prefix(bytes.size() - left);
    }
    return true;
  }

  // Cancelling before EndDoc makes the service end a failed or aborted run's document without
  // producing a PDF.
  bool DoClose(bool completed, std::string& error) override {
    if (!completed) service_.SetCancelDistill(true);
    return service_.EndDoc(error);
  }

 private:
  PrintService& service_;
};

/// Opens for writing without waiting on a FIFO or a port that is not ready, then
/// goes back to blocking writes. -1 with errno set on failure.
int OpenForWriting(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | flags, 0666);
  if (fd < 0) return -1;
  // Clearing O_NONBLOCK after the open lets the write loop block on a slow device rather than get
  // EAGAIN, which it would report as an error.
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

bool IsPlainFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// The title and printer name must be set before BeginDoc, because the service refuses them while a
// document is open. An empty output file makes the queue print the job. Asking for the PDF name is
// turned off after BeginDoc, so a later section's document on the same service does not ask again.
bool OpenOnPrinter(const OutputState& state, const OutputSettings& settings, PrintService& printer,
                   std::string& error) {
  if (!printer.SetTitle(state.OutputName, error)) return false;
  if (!printer.SetPrinterName(settings.DestinationText, error)) return false;
  printer.SetOutputFile("");
  printer.SetShowDistiller(settings.ShowDistiller);
  printer.SetShowAcrobat(settings.ShowAcro);
  if (printer.AsksPdfName()) printer.SetPdfFolder(DirectoryPart(settings.SourcePath));
  if (!printer.BeginDoc(error)) return false;
  printer.SetAskPdfName(false);
  return true;
}

}  // namespace

// Once `failed_` or `closed_` is set, every call returns false without reaching DoWrite, so a
// failed output never takes more bytes. An empty write on a healthy output succeeds without a
// call.
bool JobOutput::Write(std::string_view bytes) {
  if (failed_ || closed_) return false;
  if (bytes.empty()) return true;
  std::string error;
  if (DoWrite(bytes, error)) return true;
  failed_ = true;
  error_ = std::move(error);
  return false;
}

// A second Close repeats the first result. DoClose is told the run completed only when no write
// failed, and a close error is stored only when no earlier failure exists, so ErrorText keeps the
// first cause.
bool JobOutput::Close(bool completed) {
  if (closed_) return !failed_;
  closed_ = true;
  std::string error;
  if (!DoClose(completed && !failed_, error) && !failed_) {
    failed_ = true;
    error_ = std::move(error);
  }
  return !failed_;
}

std::unique_ptr<JobOutput> CreateFileOutput(const std::string& path, std::string& error) {
  // O_TRUNC replaces an existing file's contents rather than appending to them.
  const int fd = OpenForWriting(path, O_CREAT | O_TRUNC);
  if (fd < 0) {
    error = SystemErrorText(errno);
    return nullptr;
  }
  // Only a regular file gets the kernel-copy descriptor; a FIFO or device opened through this path
  // still goes through Write.
  return std::make_unique<DescriptorOutput>(fd, path, IsPlainFile(fd));
}

std::unique_ptr<JobOutput> OpenDeviceOutput(const std::string& path, std::string name,
                                            std::string& error) {
  const int fd = OpenForWriting(path, 0);
  if (fd < 0) {
    error = SystemErrorText(errno);
    return nullptr;
  }
  // Ports and devices take plain writes.
  return std::make_unique<DescriptorOutput>(fd, std::move(name), false);
}

// Accepts "LPT" in any case followed by one to three digits, with a number from 1 up. For example,
// "lpt2" with "/dev" gives "/dev/lp1", while "LPT0", "LPT" and "LPTx" give empty.
std::string PortDevicePath(std::string_view name, std::string_view device_folder) {
  if (name.size() < 4 || name.size() > 6 || !EqualsIgnoreCase(name.substr(0, 3), "LPT")) return "";
  for (const char c : name.substr(3))
    if (c < '0' || c > '9') return "";
  const int port = LeadingInt(name.substr(3));
  if (port < 1) return "";
  return Format("%.*s/lp%d", static_cast<int>(device_folder.size()), device_folder.data(),
                port - 1);
}

void CheckDevice(std::string_view name, bool to_printer, bool& output_is_device) {
  if (to_printer) return;
  // It is the folder part of the name that is checked, not the whole name.
  output_is_device = IsCharacterDevice(DirectoryPart(name));
}

// Only an existing regular file that IsHeld reports as held is changed: its hold is cleared and
// then it is unlinked, so the new output can be created in its place.
bool ReleaseHeld(const std::string& name, bool output_is_device, bool to_printer) {
  if (output_is_device || to_printer) return false;
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !IsHeld(name)) return false;
  SetHeld(name, false);
  return ::unlink(name.c_str()) == 0;
}

bool OpenOutput(OutputState& state, const OutputSettings& settings, OutputScope scope,
                const OutputServices& services) {
  const char* title = scope == OutputScope::Run ? kOpenRunOutputTitle : kOpenSectionOutputTitle;
  auto refuse = [&](const std::string& text) {
    services.Op.Tell(Message{text, title, Icon::Error, Buttons::Ok});
    return false;
  };
  // A still-open output from a previous section is closed as not completed before the next one is
  // opened, so its printer document is discarded.
  if (state.Output) state.Output->Close(false);
  state.Output.reset();

  // For a section written to a port the device flag is not checked again and keeps its earlier
  // value.
  if (scope == OutputScope::Run || !settings.DirectToLpt)
    CheckDevice(state.OutputName, settings.ToPrinter, state.OutputIsDevice);

  std::unique_ptr<JobOutput> output;
  std::string error;
  // A name that is not a parallel port leaves `device` empty, so no output is opened and the
  // operator is told the output name.
  if (settings.DirectToLpt) {
    const std::string device = PortDevicePath(state.OutputName, settings.PortFolder);
    if (!device.empty()) output = OpenDeviceOutput(device, state.OutputName, error);
  } else {
    // Its result is ignored: a name that is not a held file simply goes on to be created or
    // opened.
    ReleaseHeld(state.OutputName, state.OutputIsDevice, settings.ToPrinter);
    if (settings.ToPrinter) {
      if (!services.Printer) return refuse(state.OutputName);
      if (!OpenOnPrinter(state, settings, *services.Printer, error))
        return refuse(error.empty() ? state.OutputName : error);
      output = std::make_unique<PrinterOutput>(*services.Printer, state.OutputName);
    } else if (state.OutputIsDevice) {
      output = OpenDeviceOutput(DirectoryPart(state.OutputName), state.OutputName, error);
    } else {
      output = CreateFileOutput(state.OutputName, error);
    }
  }
  // When the open itself failed, the message shows only the output name, even though `error` may
  // hold the system's text.
  if (!output) return refuse(state.OutputName);

  // A job start code that fails to write closes the output as incomplete and leaves state.Output
  // empty, so nothing stays open after a false return.
  if (!WriteJobStart(*output, services.Snippets)) {
    services.Op.Tell(WriteFailureMessage(*output));
    output->Close(false);
    return false;
  }
  state.Output = std::move(output);
  return true;
}

bool WriteJobStart(JobOutput& output, const DeviceSnippets& snippets) {
  // The Ctrl-D comes before the job-control code; WriteJobEnd mirrors this order at the end.
  if (snippets.CDbegin && !output.Write("\x04")) return false;
  return output.Write(snippets.JclBegin);
}

bool WriteJobEnd(JobOutput& output, const DeviceSnippets& snippets) {
  if (!output.Write(snippets.JclEnd)) return false;
  return !snippets.CDend || output.Write("\x04");
}

bool CloseOutput(OutputState& state, bool run_ok, std::string& error) {
  if (!state.Output) return true;
  // The run's result is passed on, so a printer document of a failed run is discarded.
  const bool closed = state.Output->Close(run_ok);
  if (!closed) error = state.Output->ErrorText();
  // The output is released even when the close fails, so a later call returns true at once.
  state.Output.reset();
  return closed;
}

bool HoldOutput(const OutputState& state, const OutputSettings& settings) {
  // Ports, devices and printers have no file to hold, and without HoldPreview there is nothing to
  // do; these cases count as success.
  if (!settings.HoldPreview || state.OutputIsDevice || settings.ToPrinter || settings.DirectToLpt)
    return true;
  return SetHeld(state.OutputName, true);
}

Message WriteFailureMessage(const JobOutput& output) {
  return Message{Format("%s\n%s", output.Name().c_str(), output.ErrorText().c_str()),
                 kWriteOutputTitle, Icon::Error, Buttons::Ok};
}

}  // namespace folvane
