// The raw printing service: sends an imposed job to a printer queue as it is,
// without any driver's rendering, or, for a PDF distilling queue, writes the job
// into a temporary file beside the PDF and has Ghostscript distil it there. One
// service lives as long as the program; the engine drives it once per output job.
#pragma once

#include <string>
#include <vector>

#include "core/progress.h"
#include "core/save_dialog.h"
#include "engine/job_output.h"
#include "output/program_runner.h"
#include "output/spooler.h"

namespace folvane {

/// The refusals of the service.
inline constexpr const char* kPrinterTooLongText = "Printer name is too long! Max length: ";
inline constexpr std::size_t kMaxPrinterName = 260;

class RawPrinter final : public PrintService {
 public:
  /// `spooler` sends documents, `save_dialog` asks for the PDF's name ("Select PDF
  /// Directory"), `runner` starts Ghostscript and the PDF viewer.
  RawPrinter(Spooler& spooler, SaveDialog& save_dialog, ProgramRunner& runner);
  ~RawPrinter() override;
  RawPrinter(const RawPrinter&) = delete;
  RawPrinter& operator=(const RawPrinter&) = delete;

  /// Where Ghostscript's messages go while "Show Distiller" is on, and the notes of
  /// a distilled job; null for nowhere.
  void SetLog(RunLog* log) { log_ = log; }

  bool SetTitle(std::string_view title, std::string& error) override;
  bool SetPrinterName(std::string_view name, std::string& error) override;
  void SetOutputFile(std::string_view path) override { output_file_ = path; }
  void SetShowDistiller(bool show) override { show_distiller_ = show; }
  void SetShowAcrobat(bool show) override { show_acrobat_ = show; }
  bool AsksPdfName() const override { return ask_pdf_name_; }
  void SetPdfFolder(std::string_view folder) override { pdf_folder_ = folder; }
  void SetAskPdfName(bool ask) override { ask_pdf_name_ = ask; }
  bool BeginDoc(std::string& error) override;
  std::size_t Write(std::string_view bytes, std::string& error) override;
  void SetCancelDistill(bool cancel) override { cancel_distill_ = cancel; }
  bool EndDoc(std::string& error) override;

  /// True when `name` contains "Distiller" and its queue's port name contains
  /// "*.pdf"; false when the queue cannot be read.
  bool IsDistillerPrinter(const std::string& name);
  /// The queue's port name (its CUPS device URI); false when it cannot be read.
  bool GetPortName(const std::string& name, std::string& port);

  bool Printing() const { return printing_; }
  bool Distilling() const { return distilling_; }
  const std::string& OutputFile() const { return output_file_; }
  const std::string& PdfFolder() const { return pdf_folder_; }
  /// The PDF the last distilled document made; "" when none.
  const std::string& LastPdf() const { return last_pdf_; }
  /// What every document ended since the last call became, in order: the PDF of a
  /// distilled one, "QUEUE-ID" of a printer job. Clears the list.
  std::vector<std::string> TakeDelivered();

 private:
  void Log(const std::string& line);
  bool Distil(std::string& error);

  Spooler& spooler_;
  SaveDialog& save_dialog_;
  ProgramRunner& runner_;
  RunLog* log_ = nullptr;

  std::string printer_name_;
  std::string title_;
  bool printing_ = false;
  bool document_open_ = false;  ///< a queue document, or the temporary file, is open
  int temp_fd_ = -1;            ///< the temporary file of a distilled document
  std::string output_file_;
  bool distilling_ = false;
  bool show_distiller_ = true;
  bool show_acrobat_ = true;
  std::string pdf_folder_;
  bool ask_pdf_name_ = true;
  bool cancel_distill_ = false;
  std::string last_pdf_;
  std::vector<std::string> delivered_;
};

}  // namespace folvane
