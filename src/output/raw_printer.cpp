/*
 * Delivers print jobs either to a spooler queue or, for a printer whose name contains "Distiller"
 * and whose port contains "*.pdf", to a temporary file that Ghostscript distils to a PDF at
 * EndDoc. The calls go in order: title and printer name, BeginDoc, any number of Write calls,
 * EndDoc. printing_ enforces that order and distilling_ chooses the path. Queue job names and PDF
 * paths build up until TakeDelivered hands them over.
 */
#include "output/raw_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/paths.h"
#include "core/text.h"
#include "output/ghostscript.h"

namespace folvane {

RawPrinter::RawPrinter(Spooler& spooler, SaveDialog& save_dialog, ProgramRunner& runner)
    : spooler_(spooler), save_dialog_(save_dialog), runner_(runner) {}

// Closes a temporary file left open and cancels an unfinished spooler document; the temporary file
// itself stays on disk.
RawPrinter::~RawPrinter() {
  if (temp_fd_ >= 0) ::close(temp_fd_);
  if (document_open_ && !distilling_) spooler_.CancelDocument();
}

void RawPrinter::Log(const std::string& line) {
  if (log_) log_->Log(line);
}

bool RawPrinter::SetTitle(std::string_view title, std::string& error) {
  if (printing_) {
    error = "Can't Set Title while printing";
    return false;
  }
  title_ = title;
  return true;
}

bool RawPrinter::SetPrinterName(std::string_view name, std::string& error) {
  if (printing_) {
    error = "Can't Set Printer name while printing";
    return false;
  }
  // Characters, not bytes: a queue name may hold letters beyond ASCII.
  std::size_t characters = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx); a four-letter name with
  // one two-byte letter is 5 bytes but 4 characters.
  for (const char c : name) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (characters > kMaxPrinterName) {
    error = kPrinterTooLongText + std::to_string(kMaxPrinterName);
    return false;
  }
  printer_name_ = name;
  return true;
}

bool RawPrinter::GetPortName(const std::string& name, std::string& port) {
  std::string ignored;
  return spooler_.PortName(name, port, ignored);
}

bool RawPrinter::IsDistillerPrinter(const std::string& name) {
  if (name.find("Distiller") == std::string::npos) return false;
  std::string port;
  return GetPortName(name, port) && port.find("*.pdf") != std::string::npos;
}

bool RawPrinter::BeginDoc(std::string& error) {
  if (printing_) {
    error = "Can't perform BeginDoc, since you're already printing";
    return false;
  }
  if (printer_name_.empty()) {
    error = "Can't perform BeginDoc. Reason: No Printer name specified!";
    return false;
  }
  last_pdf_.clear();
  distilling_ = IsDistillerPrinter(printer_name_);
  if (distilling_) {
    // The base name is folder/title, or just the title when no folder is set.
    output_file_ = pdf_folder_.empty() ? title_ : pdf_folder_ + "/" + title_;
    if (ask_pdf_name_) {
      SaveDialogRequest request;
      request.title = "Select PDF Directory";
      request.folder = pdf_folder_;
      request.file_name = title_;
      request.confirm_overwrite = false;
      std::string chosen;
      // When the dialog is cancelled or returns empty, the folder/title name stays; a chosen file
      // also becomes the folder for the next job.
      if (save_dialog_.Ask(request, chosen) && !chosen.empty()) {
        output_file_ = chosen;
        pdf_folder_ = DirectoryPart(chosen);
      }
    }
    output_file_ = WithExtension(output_file_, ".tmp");
    ::unlink(output_file_.c_str());
    // The job goes into the temporary file; Ghostscript distils it at EndDoc.
    temp_fd_ = ::open(output_file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // O_EXCL makes the open fail if a file of that name is still there after the unlink; on
    // failure, distilling_ is reset so the printer stays idle.
    if (temp_fd_ < 0) {
      error = output_file_ + "\n" + SystemErrorText(errno);
      distilling_ = false;
      return false;
    }
  } else if (!spooler_.StartDocument(printer_name_, title_, error)) {
    // A start that failed leaves the service idle, so the next job can begin.
    return false;
  }
  // Both flags are set only after the document has really started.
  document_open_ = true;
  printing_ = true;
  return true;
}

// Returns how many bytes were not written, so 0 means success; the spooler path is all or nothing,
// while a 10,000-byte write that stops after 6,000 returns 4,000.
std::size_t RawPrinter::Write(std::string_view bytes, std::string& error) {
  if (!printing_) {
    error = "Can't perform operation, since you aren't printing";
    return bytes.size();
  }
  if (!document_open_) {
    error = "Invalid Printer Handle. Did you call BeginDoc() ?";
    return bytes.size();
  }
  if (!distilling_) return spooler_.WriteDocument(bytes, error) ? 0 : bytes.size();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(temp_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A write that returns 0 is reported as no space left.
      error = output_file_ + "\n" + SystemErrorText(n < 0 ? errno : ENOSPC);
      break;
    }
  }
  return bytes.size() - done;
}

bool RawPrinter::EndDoc(std::string& error) {
  if (!printing_) {
    error = "Can't perform EndDoc, since you aren't printing";
    return false;
  }
  // The flags are cleared first, so even a failed EndDoc ends the job and BeginDoc can follow.
  printing_ = false;
  document_open_ = false;
  bool ended = true;
  if (distilling_) {
    // A close interrupted by a signal counts as done; the descriptor is dropped either way.
    if (::close(temp_fd_) != 0 && errno != EINTR) {
      error = output_file_ + "\n" + SystemErrorText(errno);
      ended = false;
    }
    temp_fd_ = -1;
  } else if (cancel_distill_) {
    // An aborted or failed run: the queue prints nothing of it.
    spooler_.CancelDocument();
  } else {
    ended = spooler_.FinishDocument(error);
    if (ended) delivered_.push_back(spooler_.LastJobName());
  }
  // Distils only when the temporary file closed cleanly and the run was not cancelled; a cancelled
  // distil leaves the .tmp file on disk.
  if (ended && distilling_ && !cancel_distill_) ended = Distil(error);
  distilling_ = false;
  cancel_distill_ = false;
  return ended;
}

// The swap hands over the list and leaves it empty for the next jobs.
std::vector<std::string> RawPrinter::TakeDelivered() {
  std::vector<std::string> delivered;
  delivered.swap(delivered_);
  return delivered;
}

bool RawPrinter::Distil(std::string& error) {
  // The PDF goes beside the temporary file, with its extension changed to .pdf.
  const std::string pdf = WithExtension(output_file_, ".pdf");
  const GhostscriptReport report = DistilJob(runner_, output_file_, pdf, show_distiller_);
  if (!report.sized)
    Log("The job has no %%BoundingBox: the PDF has Ghostscript's default page size");
  if (show_distiller_)
    for (const std::string& line : report.messages) Log(line);
  if (!report.ok) {
    // The job stays in the temporary file, so nothing of it is lost.
    error = report.error + "\nThe job is kept in " + output_file_;
    return false;
  }
  ::unlink(output_file_.c_str());
  // The temporary file is removed and last_pdf_ set only after a successful distil.
  last_pdf_ = pdf;
  delivered_.push_back(pdf);
  Log("PDF written: " + pdf);
  // The viewer is started without waiting, and only when the PDF exists.
  if (show_acrobat_ && FileExists(pdf)) runner_.Start({"xdg-open", pdf});
  return true;
}

}  // namespace folvane
