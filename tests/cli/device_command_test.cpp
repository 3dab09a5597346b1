// folvane-cli ppd, printers and impose to printer queues and distillers, against a
// private CUPS server and real PPD files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <filesystem>

#include "core/paths.h"
#include "support/cups_server.h"
#include "support/golden.h"
#include "support/run_cli.h"

namespace folvane {
namespace {

namespace fs = std::filesystem;
using testing::CupsServer;
using testing::ReadFile;
using testing::RunCli;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

// The shipped PPD and sample book, used by most of the tests below.
const std::string kShippedPpd = std::string(FOLVANE_SHARE) + "/ppd/folvane-imagesetter.ppd";
const std::string kSampleBook = std::string(FOLVANE_SHARE) + "/samples/book.imp";

/// Jobs dated 0, so two runs give the same bytes.
class Dated : public ::testing::Test {
 protected:
  // The third argument 1 overwrites any value already set; TearDown removes the variable so later
  // tests are not dated.
  void SetUp() override { ::setenv("SOURCE_DATE_EPOCH", "0", 1); }
  void TearDown() override { ::unsetenv("SOURCE_DATE_EPOCH"); }
};

/// A copy of the shipped install folder whose settings file's lines are replaced.
std::string InstallWith(const TempDir& dir, const std::vector<std::pair<int, std::string>>& lines) {
  // The whole shipped folder is copied, so edits never touch the real install.
  const std::string install = dir.File("install");
  fs::copy(FOLVANE_SHARE, install, fs::copy_options::recursive);
  std::vector<std::string> ini = testing::SplitCrLf(ReadFile(install + "/vexo6.ini"));
  // Line numbers count from 1: the pair {14, text} replaces ini[13].
  for (const auto& [number, text] : lines) ini[static_cast<std::size_t>(number - 1)] = text;
  std::string joined;
  // Lines are joined again with CRLF between them and none after the last.
  for (std::size_t i = 0; i < ini.size(); ++i) joined += ini[i] + (i + 1 < ini.size() ? "\r\n" : "");
  WriteFile(install + "/vexo6.ini", joined);
  return install;
}

TEST(CliPpd, ShowsTheShippedPpdsGroupsSwitchesAndSnippets) {
  const auto r = RunCli({"ppd", kShippedPpd});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The file's full name depends on where the tree is checked out: the golden
  // file names the shipped folder "SHARE".
  std::string shown = "File: folvane-imagesetter.ppd" + r.out.substr(r.out.find('\n'));
  const std::string share = FOLVANE_SHARE;
  // Every occurrence of the folder is replaced, not only the first.
  for (std::size_t at; (at = shown.find(share)) != std::string::npos;) {
    shown.replace(at, share.size(), "SHARE");
  }
  testing::ExpectGoldenFile(std::string(FOLVANE_FIXTURES) + "/ppd/folvane-imagesetter.txt", shown);
}

TEST(CliPpd, ChoicesChangeTheSnippetsAndTheSelectionText) {
  const auto r = RunCli({"ppd", kShippedPpd, "--select", "Resolution=2400dpi", "--select",
                         "Film Type=Thermal Plate", "--select", "PageSize=A3", "--select",
                         "Orientation=Landscape", "--select", "CDbegin=on"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Each choice shows up in its group's snippet or in the setting it produces.
  EXPECT_NE(r.out.find("Resolution: <</HWResolution [2400 2400]>> setpagedevice\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("%%BeginFeature: *FilmType Plate\n"), std::string::npos);
  EXPECT_NE(r.out.find("PageSize: <</PageSize [842 1191] /ImagingBBox null>> setpagedevice\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("Page Orientation: Landscape\n"), std::string::npos);
  // A3 at 842 × 1191 points gives 842 × 25.4 / 72 = 297.04 and 1191 × 25.4 / 72 = 420.16 mm.
  EXPECT_NE(r.out.find("Paper size: 297.04 X 420.16 MMs\n"), std::string::npos);
  EXPECT_NE(r.out.find("Send Crtl D BEFORE each job: on\n"), std::string::npos);
  EXPECT_NE(r.out.find("Selections: 8,0,2,2,0,0,0,0,2,1,1,1\n"), std::string::npos) << r.out;

  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } bad[] = {
      {{"ppd", kShippedPpd, "--select", "Duplex=None"}, 2, "the PPD has no option group \"Duplex\""},
      {{"ppd", kShippedPpd, "--select", "Resolution=9600dpi"}, 2,
       "Resolution has no option \"9600dpi\"; it has: \"Folvane Default\" 1200dpi 2400dpi 3600dpi"},
      {{"ppd", kShippedPpd, "--select", "Resolution"}, 2, "--select takes GROUP=OPTION"},
      {{"ppd", "/no/such.ppd"}, 1, "/no/such.ppd: No such file or directory"},
      {{"ppd", kShippedPpd, "--preset", "13"}, 2, "--preset takes a destination preset from 1 to 12"},
  };
  for (const auto& c : bad) {
    const auto result = RunCli(c.args);
    EXPECT_EQ(result.status, c.status) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST(CliPpd, ReadsARealPpdWithJobControl) {
  TempDir dir;
  // The HP driver program is asked for one of its PPDs, which it writes to standard output.
  const auto cat = RunProgram({"/usr/lib/cups/driver/postscript-hp", "cat",
                               "postscript-hp:0/ppd/hplip/HP/hp-laserjet_p2055_series-ps.ppd"});
  ASSERT_EQ(cat.status, 0) << cat.err;
  WriteFile(dir.File("p2055.ppd"), cat.out);
  const auto r = RunCli({"ppd", dir.File("p2055.ppd"), "--select", "Duplex=DuplexNoTumble"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("NickName: HP LaserJet P2055 Postscript (recommended)\n"), std::string::npos);
  EXPECT_NE(r.out.find("LanguageLevel: 2\n"), std::string::npos);
  // The escape byte in the job control code is printed as <1B>.
  EXPECT_NE(r.out.find("JCLbegin: <1B>%-12345X@PJL JOB\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("%%BeginFeature: *Duplex DuplexNoTumble\n"), std::string::npos);
  EXPECT_NE(r.out.find("[Image Quality]\n"), std::string::npos);
}

TEST(CliPrinters, ListsTheQueuesWithTheirDeviceUris) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  std::string setter, ignored;
  // AddQueue gives back the queue's capture folder, which then appears in the expected capture
  // URI.
  ASSERT_TRUE(server->AddQueue("Setter", setter));
  ASSERT_TRUE(server->AddQueue("Book_Distiller", ignored, "capture:/srv/pdf/*.pdf"));
  const auto r = RunCli({"printers"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The expected text fixes both the order of the queues and the kind shown for each.
  EXPECT_EQ(r.out, "Book_Distiller\tcapture:/srv/pdf/*.pdf\tdistiller\nSetter\tcapture:" + setter +
                       "\tprinter\n");
}

TEST_F(Dated, CliImposeSendsAQueueTheBytesOfTheFileJob) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  std::string folder;
  ASSERT_TRUE(server->AddQueue("imagesetter", folder));
  TempDir dir;
  // The same book is imposed to files first with the same choice, so the bytes each queue receives
  // can be compared with them.
  const auto to_files = RunCli({"--install-dir", FOLVANE_SHARE, "impose", kSampleBook, "--dest",
                                dir.path(), "--yes", "--select", "Resolution=2400dpi"});
  ASSERT_EQ(to_files.status, 0) << to_files.err;
  const auto to_queue = RunCli({"--install-dir", FOLVANE_SHARE, "impose", kSampleBook,
                                "--printer", "imagesetter", "--yes", "--select",
                                "Resolution=2400dpi"});
  ASSERT_EQ(to_queue.status, 0) << to_queue.err;
  EXPECT_NE(to_queue.err.find("COMPLETED IMPOSITION"), std::string::npos);
  // One printer job per section, named as CUPS knows them.
  EXPECT_EQ(to_queue.out.substr(0, 12), "imagesetter-");
  // Waits for two captured files, one per section; the server's error log explains a timeout.
  ASSERT_TRUE(CupsServer::WaitForCaptures(folder, 2)) << server->ErrorLog();
  const std::vector<std::string> captured = CupsServer::CapturedFiles(folder);
  const std::string first = ReadFile(dir.File("book01.imf"));
  // The captured files must match the file jobs in section order.
  EXPECT_EQ(ReadFile(captured[0]), first);
  EXPECT_EQ(ReadFile(captured[1]), ReadFile(dir.File("book02.imf")));
  // The PPD's codes are in the job: job control first, the chosen resolution.
  EXPECT_EQ(first.rfind("\x1b%-12345X@PJL JOB\n", 0), 0u);
  EXPECT_NE(first.find("<</HWResolution [2400 2400]>> setpagedevice"), std::string::npos);
  // The job ends with Ctrl-D.
  EXPECT_EQ(first.back(), '\x04');
}

TEST(CliImposeToPrinter, AFailedRunPrintsNothingAndIsNotCompleted) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  std::string folder;
  ASSERT_TRUE(server->AddQueue("failing", folder));
  TempDir dir;
  for (const auto& entry : fs::directory_iterator(std::string(FOLVANE_SHARE) + "/samples"))
    fs::copy_file(entry.path(), dir.File(entry.path().filename().string()));
  fs::remove(dir.File("page05.eps"));  // the first sheet's last page
  const auto r = RunCli({"--install-dir", FOLVANE_SHARE, "impose", dir.File("book.imp"),
                         "--printer", "failing", "--yes"});
  // The missing page fails the run with status 1 and no completion message.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ERROR MERGING - File Not Found!"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("COMPLETED IMPOSITION"), std::string::npos);
  // Jobs already sent must end up cancelled, and nothing reaches the capture folder.
  ASSERT_TRUE(server->WaitForJobsToEnd("failing"));
  const std::vector<int> states = server->JobStates("failing");
  ASSERT_FALSE(states.empty());
  for (const int state : states) EXPECT_EQ(state, 7);  // canceled
  EXPECT_TRUE(CupsServer::CapturedFiles(folder).empty());
}

TEST(CliImposeToPrinter, CtrlCCancelsTheQueuesJob) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  std::string folder;
  ASSERT_TRUE(server->AddQueue("stopped", folder));
  TempDir dir;
  // A page of many short lines copied line by line keeps the run busy.
  WriteFile(dir.File("long.ps"), "%!PS-Adobe-3.0\n" + std::string(16 * 1024 * 1024, '\n'));
  WriteFile(dir.File("long.imp"),
            "VexoV6.0\r\n% Long 1\r\n  300 100.00 / 0   300 300.00 \\\r\n"
            "3 100.00 100.00 280.00 80.00  0.00  0.00 000 000.00 10.00 10.00 10.00 10.00 "
            "\"long.ps\"\r\n");
  // The program is spawned directly rather than through RunCli, so the test has its process id to
  // signal; its standard error goes to a file.
  std::vector<std::string> argv = {FOLVANE_CLI, "--install-dir", FOLVANE_SHARE, "impose",
                                   dir.File("long.imp"), "--opi", "--single", "--printer",
                                   "stopped"};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File descriptor 2 is opened in the child onto the err file, created if needed.
  posix_spawn_file_actions_addopen(&actions, 2, dir.File("err").c_str(), O_WRONLY | O_CREAT, 0644);
  pid_t pid = 0;
  // environ passes this process's environment, including its CUPS settings, to the child.
  ASSERT_EQ(::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Ctrl-C once the queue has the job.
  for (int i = 0; i < 500 && server->JobStates("stopped").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(pid, SIGINT);
  // After the signal the test waits for the child to exit.
  int status = 0;
  ::waitpid(pid, &status, 0);
  // 130 is the usual exit status for SIGINT: 128 plus signal 2.
  EXPECT_EQ(WEXITSTATUS(status), 130) << ReadFile(dir.File("err"));
  EXPECT_EQ(ReadFile(dir.File("err")).find("COMPLETED IMPOSITION"), std::string::npos);
  ASSERT_TRUE(server->WaitForJobsToEnd("stopped"));
  // Exactly one job, and it was cancelled.
  EXPECT_EQ(server->JobStates("stopped"), std::vector<int>{7});
  EXPECT_TRUE(CupsServer::CapturedFiles(folder).empty());
}

TEST(CliImposeToPrinter, AFailedRunToADistillerMakesNoPdf) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  std::string ignored;
  ASSERT_TRUE(server->AddQueue("Failing_Distiller", ignored, "capture:/srv/pdf/*.pdf"));
  TempDir dir, pdfs;
  for (const auto& entry : fs::directory_iterator(std::string(FOLVANE_SHARE) + "/samples"))
    fs::copy_file(entry.path(), dir.File(entry.path().filename().string()));
  fs::remove(dir.File("page05.eps"));
  const auto r = RunCli({"--install-dir", FOLVANE_SHARE, "impose", dir.File("book.imp"),
                         "--printer", "Failing_Distiller", "--pdf", pdfs.path(), "--yes"});
  EXPECT_EQ(r.status, 1);
  // A failed run to a distiller prints no PDF path.
  EXPECT_EQ(r.out, "");
  // The job as far as it went stays in its temporary file; no PDF is made.
  EXPECT_TRUE(FileExists(pdfs.File("book01.tmp")));
  EXPECT_FALSE(FileExists(pdfs.File("book01.pdf")));
}

TEST(CliImposeToPrinter, AQueueThatCannotBeReachedGivesThePrinterError) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  const struct {
    const char* what;
    const char* cups_server;
    const char* queue;
    const char* message;
  } cases[] = {
      {"no_such_queue", nullptr, "nowhere", "The printer or class does not exist.(ErrorCode: 1030)"},
      {"no_server", "127.0.0.1:1", "imagesetter", "(ErrorCode: "},
  };
  for (const auto& c : cases) {
    // Only the second case points CUPS_SERVER at a closed port; the first uses the test server
    // with a queue it lacks.
    if (c.cups_server) ::setenv("CUPS_SERVER", c.cups_server, 1);
    // After each run CUPS_SERVER is set back to the test server, so the next case and later tests
    // reach it.
    const auto r = RunCli({"--install-dir", FOLVANE_SHARE, "impose", kSampleBook, "--printer",
                           c.queue, "--yes"});
    ::setenv("CUPS_SERVER", server->Address().c_str(), 1);
    EXPECT_EQ(r.status, 1) << c.what;
    // Both failures give the same opening message, followed by the case's own detail.
    EXPECT_NE(r.err.find("Error [2] Creating OR Opening output device: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.find("COMPLETED IMPOSITION"), std::string::npos) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
  }
}

TEST(CliImposeToPrinter, ADistillingQueueWritesAPdfPerSection) {
  CupsServer* server = CupsServer::Get();
  ASSERT_TRUE(server);
  std::string ignored;
  ASSERT_TRUE(server->AddQueue("Book_Distiller", ignored, "capture:/srv/pdf/*.pdf"));
  TempDir dir;
  const auto r = RunCli({"--install-dir", FOLVANE_SHARE, "impose", kSampleBook, "--printer",
                         "Book_Distiller", "--pdf", dir.path(), "--yes", "--log",
                         "--show-distiller"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The PDF of each section is printed in section order, each on its own line.
  EXPECT_NE(r.out.find(dir.File("book01.pdf") + "\n" + dir.File("book02.pdf") + "\n"),
            std::string::npos)
      << r.out;
  // With --show-distiller, the distiller's own messages are passed on to standard output.
  EXPECT_NE(r.out.find("Ripping file - page01.eps"), std::string::npos);  // Ghostscript's messages
  for (const char* pdf : {"book01.pdf", "book02.pdf"}) {
    const auto info = RunProgram({"/usr/bin/pdfinfo", dir.File(pdf)});
    ASSERT_EQ(info.status, 0) << info.err;
    // Both sections' PDFs must have this page size and no rotation.
    EXPECT_NE(info.out.find("Page size:       1279 x 1783 pts"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page rot:        0"), std::string::npos) << info.out;
  }
  // Only PDFs are left in the folder, no temporary files.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().extension(), ".pdf") << entry.path();
  // The queue itself shows no jobs at all.
  EXPECT_EQ(server->JobStates("Book_Distiller"), std::vector<int>{});
}

TEST(CliImposePpd, WithoutAPpdTheJobIsRefused) {
  TempDir dir;
  const std::string install = InstallWith(dir, {{14, "\"FALSE\" \"\" \"\" \"\""}});
  const auto r = RunCli({"--install-dir", install, "impose", kSampleBook, "--dest", dir.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("PPD SELECTION: No PPD selected - Cannot continue!"), std::string::npos)
      << r.err;
  // The refusal happens before any job file is written.
  EXPECT_FALSE(FileExists(dir.File("book01.imf")));
  // Naming one mends it.
  const auto named = RunCli({"--install-dir", install, "impose", kSampleBook, "--dest",
                             dir.path(), "--ppd", kShippedPpd});
  EXPECT_EQ(named.status, 0) << named.err;
  // A PPD file that is gone is told.
  const auto gone = RunCli({"--install-dir", install, "impose", kSampleBook, "--dest",
                            dir.path(), "--ppd", dir.File("gone.ppd")});
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.err.find(dir.File("gone.ppd") + ": No such file or directory"), std::string::npos)
      << gone.err;
}

TEST_F(Dated, CliImposeAPresetTakesItsFolderPpdAndSavedChoices) {
  TempDir dir;
  const std::string out = dir.File("plates");
  fs::create_directory(out);
  // Preset 2: a folder, the shipped PPD, 3600 dpi and Ctrl-D before the job saved.
  const std::string install = InstallWith(
      dir, {{3, "\"FALSE\" \"Plates\" \"" + out +
                    "\" \"Folvane Generic Imagesetter v1.0\" \"ppd/folvane-imagesetter.ppd\" "
                    "\"8,0,3,0,0,0,0,0,0,1,0,0\""}});
  // The preset chooses the destination, so there is no --dest or --printer.
  const auto r = RunCli({"--install-dir", install, "impose", kSampleBook, "--preset", "2", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, out + "/book01.imf\n" + out + "/book02.imf\n");
  const std::string job = ReadFile(out + "/book01.imf");
  // The job starts with Ctrl-D and then the job control code.
  EXPECT_EQ(job.rfind("\x04\x1b%-12345X", 0), 0u);  // CDbegin
  EXPECT_NE(job.find("<</HWResolution [3600 3600]>> setpagedevice"), std::string::npos);
  EXPECT_EQ(job.back(), 'X');  // CDend off: the job ends with the job end code
  // A preset and another destination do not go together.
  const auto both = RunCli({"--install-dir", install, "impose", kSampleBook, "--preset", "2",
                            "--dest", dir.path()});
  // Mixing a preset with --dest is a usage error, status 2.
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("choose one of --dest, --printer and --preset"), std::string::npos);
  // In the shipped settings, preset 5 has no destination.
  const auto empty = RunCli({"--install-dir", install, "impose", kSampleBook, "--preset", "5"});
  EXPECT_EQ(empty.status, 2);
  EXPECT_NE(empty.err.find("destination preset 5 has no destination"), std::string::npos);
}

TEST(CliImposePpd, ALevelOnePpdGivesSeparationScreens) {
  TempDir dir;
  std::string ppd = ReadFile(kShippedPpd);
  // 19 is the length of the text replaced, so only the level changes from 3 to 1.
  ppd.replace(ppd.find("*LanguageLevel: \"3\""), 19, "*LanguageLevel: \"1\"");
  WriteFile(dir.File("level1.ppd"), ppd);
  for (const auto& [file, composite] :
       std::vector<std::pair<std::string, bool>>{{kShippedPpd, true}, {dir.File("level1.ppd"), false}}) {
    TempDir out;
    const auto r = RunCli({"--install-dir", FOLVANE_SHARE, "impose", kSampleBook, "--dest",
                           out.path(), "--ppd", file, "--yes"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string job = ReadFile(out.File("book01.imf"));
    // The level 3 PPD gives the composite screen code and not the separation one; the level 1 copy
    // gives the reverse.
    EXPECT_EQ(job.find("/defaultspot load setcolorscreen}if") != std::string::npos, composite) << file;
    EXPECT_EQ(job.find("exch 3 -1 roll setscreen") == std::string::npos, composite) << file;
  }
}

}  // namespace
}  // namespace folvane
