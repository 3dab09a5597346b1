// The raw printing service against a real CUPS server of the test's own: its two
// states and refusals, distilling queues told by name and device URI, raw jobs
// received byte for byte, cancelled jobs that print nothing, and distilled PDFs.
#include "output/raw_printer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/paths.h"
#include "output/cups_spooler.h"
#include "support/cups_server.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::CupsServer;
using testing::ReadFile;
using testing::RecordingRunLog;
using testing::TempDir;

/// Answers the "Select PDF Directory" dialog with a scripted path, or cancels.
class ScriptedPdfDialog final : public SaveDialog {
 public:
  // Records every request. An empty answer acts as a cancel and returns false; otherwise the
  // scripted path is handed back.
  bool Ask(const SaveDialogRequest& request, std::string& path) override {
    requests.push_back(request);
    if (answer.empty()) return false;
    path = answer;
    return true;
  }
  std::vector<SaveDialogRequest> requests;
  std::string answer;
};

/// Runs programs for real, but records the viewers it is asked to start.
class ViewerRecorder final : public ProgramRunner {
 public:
  // Run goes to the real runner, so any program the printer runs still does its work. Start only
  // records its argv, so no viewer opens.
  ProgramResult Run(const std::vector<std::string>& argv) override { return real.Run(argv); }
  bool Start(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    return true;
  }
  SystemProgramRunner real;
  std::vector<std::vector<std::string>> started;
};

// printer is declared after spooler, dialog and runner, so those exist before it takes them. The
// log is attached in the constructor.
struct Service {
  CupsSpooler spooler;
  ScriptedPdfDialog dialog;
  ViewerRecorder runner;
  RawPrinter printer{spooler, dialog, runner};
  RecordingRunLog log;
  Service() { printer.SetLog(&log); }

  /// One whole document: BeginDoc, the bytes, EndDoc.
  bool Print(const std::string& queue, const std::string& title, const std::string& bytes,
             std::string& error, bool cancel = false) {
    // Title and queue are set before BeginDoc because both are refused while a document is open.
    if (!printer.SetTitle(title, error) || !printer.SetPrinterName(queue, error) ||
        !printer.BeginDoc(error))
      return false;
    // Write returns 0 on success; the refusals below return 1.
    if (printer.Write(bytes, error) != 0) return false;
    // Cancelling comes after the bytes are written and before EndDoc.
    if (cancel) printer.SetCancelDistill(true);
    return printer.EndDoc(error);
  }
};

/// A small job with the sheet's size, as the engine writes one.
const std::string kJob =
    "%!PS-Adobe-3.0\r\n%%BoundingBox: 0 0 300 200\r\n%%EndComments\r\n"
    "0.5 setgray 10 10 280 180 rectfill\r\n(Ripping file - page.eps) print flush\r\n"
    "showpage\r\n";

TEST(RawPrinter, RefusesWhatItsStateDoesNotAllow) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  std::string folder;
  ASSERT_TRUE(server->AddQueue("refusals", folder));
  Service s;
  std::string error;
  // With no document begun, Write and EndDoc are refused, and BeginDoc needs a queue name first.
  EXPECT_EQ(s.printer.Write("x", error), 1u);
  EXPECT_EQ(error, "Can't perform operation, since you aren't printing");
  EXPECT_FALSE(s.printer.EndDoc(error));
  EXPECT_EQ(error, "Can't perform EndDoc, since you aren't printing");
  EXPECT_FALSE(s.printer.BeginDoc(error));
  EXPECT_EQ(error, "Can't perform BeginDoc. Reason: No Printer name specified!");

  // The limit of 260 counts characters, not bytes: 260 two-byte letters (520 bytes) pass, and a
  // 261st character is refused.
  EXPECT_TRUE(s.printer.SetPrinterName(std::string(260, 'p'), error));
  std::string letters;  // 260 characters of two bytes each
  for (int i = 0; i < 260; ++i) letters += "\xc3\xa9";
  EXPECT_TRUE(s.printer.SetPrinterName(letters, error));
  EXPECT_FALSE(s.printer.SetPrinterName(letters + "e", error));
  EXPECT_FALSE(s.printer.SetPrinterName(std::string(261, 'p'), error));
  EXPECT_EQ(error, "Printer name is too long! Max length: 260");

  ASSERT_TRUE(s.printer.SetPrinterName("refusals", error));
  ASSERT_TRUE(s.printer.BeginDoc(error)) << error;
  EXPECT_TRUE(s.printer.Printing());
  EXPECT_EQ(s.printer.Write(kJob, error), 0u) << error;
  // While printing, BeginDoc, SetTitle and SetPrinterName are all refused until EndDoc.
  EXPECT_FALSE(s.printer.BeginDoc(error));
  EXPECT_EQ(error, "Can't perform BeginDoc, since you're already printing");
  EXPECT_FALSE(s.printer.SetTitle("other", error));
  EXPECT_EQ(error, "Can't Set Title while printing");
  EXPECT_FALSE(s.printer.SetPrinterName("other", error));
  EXPECT_EQ(error, "Can't Set Printer name while printing");
  ASSERT_TRUE(s.printer.EndDoc(error)) << error;
  EXPECT_FALSE(s.printer.Printing());
  EXPECT_EQ(s.printer.Write("x", error), 1u);
  EXPECT_EQ(error, "Can't perform operation, since you aren't printing");
}

TEST(RawPrinter, DistillingQueuesAreToldByNameAndDeviceUri) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  const std::string folder = "/tmp/pdfs";
  std::string ignored;
  // Two queues share the same capture URI and differ only in the letter case of "distiller", and
  // only one of them counts. A queue missing from the server is never a distiller.
  ASSERT_TRUE(server->AddQueue("PDF_Distiller", ignored, "capture:" + folder + "/*.pdf"));
  ASSERT_TRUE(server->AddQueue("PDF_Distiller_Port", ignored, "capture:" + folder));
  ASSERT_TRUE(server->AddQueue("PDF_distiller", ignored, "capture:" + folder + "/*.pdf"));
  Service s;
  const struct {
    const char* queue;
    bool distiller;
  } cases[] = {{"PDF_Distiller", true},
               {"PDF_Distiller_Port", false},
               {"PDF_distiller", false},
               {"No_Such_Distiller", false}};
  for (const auto& c : cases) EXPECT_EQ(s.printer.IsDistillerPrinter(c.queue), c.distiller) << c.queue;
  std::string port;
  // GetPortName gives the queue's device URI and fails for an unknown queue.
  ASSERT_TRUE(s.printer.GetPortName("PDF_Distiller", port));
  EXPECT_EQ(port, "capture:" + folder + "/*.pdf");
  EXPECT_FALSE(s.printer.GetPortName("No_Such_Distiller", port));
}

TEST(RawPrinter, AQueueReceivesTheJobByteForByte) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  // Names with non-ASCII letters reach CUPS as they are.
  for (const std::string queue : {"raw", "Qu\xc3\xa9_Pr\xc3\xbc" "fer"}) {
    std::string folder;
    ASSERT_TRUE(server->AddQueue(queue, folder));
    Service s;
    std::string bytes = kJob;
    // Built with an explicit length of 12 so the NUL byte stays in the job.
    bytes += std::string("\x04\x00\x1b\r\xff binary", 12);
    std::string error;
    ASSERT_TRUE(s.Print(queue, "book.imf", bytes, error)) << error;
    ASSERT_TRUE(CupsServer::WaitForCaptures(folder, 1)) << server->ErrorLog();
    // The captured file must equal the bytes sent, with no filtering.
    EXPECT_EQ(ReadFile(CupsServer::CapturedFiles(folder)[0]), bytes) << queue;
    EXPECT_EQ(s.printer.TakeDelivered().size(), 1u);
    ASSERT_TRUE(server->WaitForJobsToEnd(queue));
    // Job state 9 is IPP's completed.
    EXPECT_EQ(server->JobStates(queue), std::vector<int>{9}) << queue;
  }
}

TEST(RawPrinter, ACancelledDocumentPrintsNothing) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  std::string folder;
  ASSERT_TRUE(server->AddQueue("cancelled", folder));
  Service s;
  std::string error;
  ASSERT_TRUE(s.Print("cancelled", "book.imf", kJob, error, /*cancel=*/true)) << error;
  ASSERT_TRUE(server->WaitForJobsToEnd("cancelled"));
  EXPECT_EQ(server->JobStates("cancelled"), std::vector<int>{7});  // canceled
  EXPECT_TRUE(CupsServer::CapturedFiles(folder).empty());
  // A cancelled job reports no delivery.
  EXPECT_TRUE(s.printer.TakeDelivered().empty());
  // The service is idle and takes the next document.
  ASSERT_TRUE(s.Print("cancelled", "book.imf", kJob, error)) << error;
  ASSERT_TRUE(CupsServer::WaitForCaptures(folder, 1));
}

TEST(RawPrinter, QueuesThatCannotBeUsedGiveCupsOwnMessage) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  Service s;
  std::string error;
  // A name that CUPS cannot hold reaches it unchanged, never a shell.
  const std::string hostile = "my \"queue\"; touch /tmp/folvane-hostile-queue";
  EXPECT_FALSE(s.Print(hostile, "book.imf", kJob, error));
  // CUPS's own message and status code; 1030 is IPP's client-error-not-found.
  EXPECT_EQ(error, "The printer or class does not exist.(ErrorCode: 1030)");
  EXPECT_FALSE(FileExists("/tmp/folvane-hostile-queue"));
  EXPECT_FALSE(s.printer.Printing());  // a failed start leaves the service idle
  EXPECT_FALSE(s.Print("no_such_queue", "book.imf", kJob, error));
  EXPECT_EQ(error, "The printer or class does not exist.(ErrorCode: 1030)");
}

TEST(RawPrinter, ADistillingQueueMakesAPdfBesideTheTemporaryFile) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  std::string folder;
  // The capture folder is never used: a distiller's PDF goes to the PDF folder, and the queue gets
  // no job.
  ASSERT_TRUE(server->AddQueue("Job_Distiller", folder, "capture:/tmp/folvane-never/*.pdf"));
  TempDir jobs;
  const struct {
    const char* name;
    bool ask;
    std::string answer;
    bool show_distiller, show_acrobat;
    std::string pdf;
  } cases[] = {
      {"folder_given", false, "", false, true, jobs.File("book.pdf")},
      {"name_asked", true, jobs.File("chosen.imf"), true, false, jobs.File("chosen.pdf")},
      {"dialog_cancelled", true, "", false, false, jobs.File("book.pdf")},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(c.pdf);
    Service s;
    s.printer.SetPdfFolder(jobs.path());
    s.printer.SetAskPdfName(c.ask);
    s.printer.SetShowDistiller(c.show_distiller);
    s.printer.SetShowAcrobat(c.show_acrobat);
    s.dialog.answer = c.answer;
    std::string error;
    ASSERT_TRUE(s.Print("Job_Distiller", "book.imf", kJob, error)) << c.name << ": " << error;
    EXPECT_TRUE(FileExists(c.pdf)) << c.name;
    // After a good distil the temporary .tmp beside the PDF is removed.
    EXPECT_FALSE(FileExists(WithExtension(c.pdf, ".tmp"))) << c.name;
    EXPECT_EQ(s.printer.TakeDelivered(), std::vector<std::string>{c.pdf}) << c.name;
    EXPECT_EQ(s.dialog.requests.size(), c.ask ? 1u : 0u) << c.name;
    if (c.ask) {
      EXPECT_EQ(s.dialog.requests[0].title, "Select PDF Directory");
      EXPECT_EQ(s.dialog.requests[0].file_name, "book.imf");
      EXPECT_EQ(s.dialog.requests[0].folder, jobs.path());
    }
    // "Show Distiller" puts Ghostscript's messages in the run log.
    EXPECT_EQ(s.log.lines.size() > 0 && std::find(s.log.lines.begin(), s.log.lines.end(),
                                                   "Ripping file - page.eps") != s.log.lines.end(),
              c.show_distiller)
        << c.name;
    // "Show Acrobat" opens the PDF.
    EXPECT_EQ(s.runner.started.size(), c.show_acrobat ? 1u : 0u) << c.name;
    if (c.show_acrobat) {
      EXPECT_EQ(s.runner.started[0], (std::vector<std::string>{"xdg-open", c.pdf}));
    }
  }
  // Nothing went to the queue itself.
  EXPECT_EQ(server->JobStates("Job_Distiller"), std::vector<int>{});
}

/// A distilling queue of the test server, and a service that puts its PDFs into a
/// folder of the test's own without asking.
class Distiller : public ::testing::Test {
 protected:
  void SetUp() override {
    CupsServer* server = CupsServer::Get();
    ASSERT_TRUE(server);
    std::string ignored;
    ASSERT_TRUE(server->AddQueue(kQueue, ignored, "capture:/tmp/folvane-never/*.pdf"));
    s.printer.SetPdfFolder(jobs.path());
    // SetAskPdfName(false) means no dialog is shown, so every PDF is named from the title.
    s.printer.SetAskPdfName(false);
  }
  static constexpr const char* kQueue = "Test_Distiller";
  TempDir jobs;
  Service s;
  std::string error;
};

TEST_F(Distiller, ACancelledJobLeavesItsTemporaryFileAndNoPdf) {
  ASSERT_TRUE(s.Print(kQueue, "book.imf", kJob, error, /*cancel=*/true)) << error;
  // The cancelled job's bytes stay in book.tmp unchanged, and no PDF is made.
  EXPECT_EQ(ReadFile(jobs.File("book.tmp")), kJob);
  EXPECT_FALSE(FileExists(jobs.File("book.pdf")));
  // The next document distils again.
  ASSERT_TRUE(s.Print(kQueue, "book.imf", kJob, error)) << error;
  EXPECT_TRUE(FileExists(jobs.File("book.pdf")));
  EXPECT_FALSE(FileExists(jobs.File("book.tmp")));
}

TEST_F(Distiller, AJobWithoutBoundingBoxHasGhostscriptsSizeAndTheLogSaysSo) {
  // Turned off, the log still carries the printer's own note about the missing BoundingBox.
  s.printer.SetShowDistiller(false);
  ASSERT_TRUE(
      s.Print(kQueue, "plain.imf", "%!PS\n0 0 moveto 100 100 lineto stroke showpage\n", error))
      << error;
  EXPECT_TRUE(FileExists(jobs.File("plain.pdf")));
  EXPECT_NE(std::find(s.log.lines.begin(), s.log.lines.end(),
                      "The job has no %%BoundingBox: the PDF has Ghostscript's default page size"),
            s.log.lines.end());
}

TEST_F(Distiller, AFailureKeepsTheJobAndSaysWhy) {
  // The unknown operator makes Ghostscript fail partway through the job.
  const std::string job = "%!PS\n%%BoundingBox: 0 0 10 10\nnosuchoperator\n";
  EXPECT_FALSE(s.Print(kQueue, "bad.imf", job, error));
  EXPECT_NE(error.find("Ghostscript failed"), std::string::npos) << error;
  // The error names the kept .tmp, which holds the job as sent.
  EXPECT_NE(error.find("The job is kept in " + jobs.File("bad.tmp")), std::string::npos) << error;
  EXPECT_EQ(ReadFile(jobs.File("bad.tmp")), job);
  EXPECT_FALSE(FileExists(jobs.File("bad.pdf")));
  // After the failure the service is idle again.
  EXPECT_FALSE(s.printer.Printing());
}

}  // namespace
}  // namespace folvane
