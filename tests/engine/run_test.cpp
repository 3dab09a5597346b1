// Whole imposition runs through the library: how a run fails (missing Template or
// page file, a bad section list, an output that cannot be made or written, an
// abort during a copy) with its exact messages and without ever reporting
// completion; held outputs; devices and ports as destinations; and the edge cases
// of the merge and the placement code as they show in a finished job.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "core/paths.h"
#include "core/text.h"
#include "engine/merge.h"
#include "engine/run_support.h"
#include "support/special_files.h"

namespace folvane {
namespace {

using testing::CountOf;
using testing::GhostscriptPath;
using testing::GhostscriptRun;
using testing::HasLine;
using testing::JobRun;
using testing::MakeSocketFile;
using testing::ReadFile;
using testing::ReadWithGhostscript;
using testing::WriteFile;

/// The bytes that stand in a job between an item's page setup and its trailer.
std::string PageData(const std::string& job, const std::string& page_file_name) {
  // The page setup ends with this rip line and the item's trailer starts with
  // "%%EOF\r\nend\r\nclear\r\n", so the bytes between are exactly what the merge copied. Only the
  // first rip line for that name is used, and the trailer is searched after it so an earlier
  // item's trailer is not taken. The placeholder texts make a failed lookup show up in the
  // assertion output instead of matching an empty page.
  const std::string rip = "(Ripping file - " + page_file_name + ") = flush\r\n";
  const std::size_t start = job.find(rip);
  if (start == std::string::npos) return "<no page setup>";
  const std::size_t from = start + rip.size();
  const std::size_t to = job.find("%%EOF\r\nend\r\nclear\r\n", from);
  if (to == std::string::npos) return "<no trailer>";
  return job.substr(from, to - from);
}

/// Ghostscript reads the job without an error; skipped without Ghostscript.
void ExpectGhostscriptReads(JobRun& run, const std::string& output) {
  // Without gs these checks are skipped silently. The render uses the default 10 dpi, and any
  // "Error" in gs's output fails the check even when gs exits with 0.
  if (GhostscriptPath().empty()) return;
  const GhostscriptRun gs = ReadWithGhostscript(run.Output(output), run.dir);
  EXPECT_EQ(gs.status, 0) << gs.messages;
  EXPECT_EQ(gs.messages.find("Error"), std::string::npos) << gs.messages;
  EXPECT_GE(gs.pages, 1);
}

bool Writable(const std::string& path) {
  struct stat st {};
  // Counts as writable when any of the owner, group or other write bits is set; a failed stat
  // counts as not writable.
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0;
}

/// A one-section Template of a single item 280 x 80 mm with 10 mm on every side,
/// the page named `page`.
std::string OneItemTemplate(const std::string& page, double width = 280.0) {
  // The imposed depth follows the width at 20 mm more (300 for the default 280), so one argument
  // changes both the sheet line and the item's width while the item depth stays 80 mm. %% in
  // Format yields a single %.
  const double depth = width + 20.0;
  return Format(
      "VexoV6.0\r\n"
      "%% Single 1\r\n"
      "  300 100.00 / 0   300 %.2f \\\r\n"
      "3 100.00 100.00 %.2f 80.00  0.00  0.00 000 000.00 10.00 10.00 10.00 10.00 \"%s\"\r\n",
      depth, width, page.c_str());
}

// --- Failures before anything is written --------------------------------------------

TEST(RunFailure, ATemplateThatIsMissingHeldOrAFolderIsNotFound) {
  // Three ways the Template is not usable: nothing at the path, a read-only file, or a folder in
  // its place. The source is named book.imb, yet the expected message names book.IMP, the path the
  // run derives from it.
  const struct {
    const char* name;
    void (*make)(const std::string& path);
  } cases[] = {
      {"missing", [](const std::string&) {}},
      {"held",
       [](const std::string& path) {
         WriteFile(path, "VexoV6.0\r\n");
         ::chmod(path.c_str(), 0444);
       }},
      {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JobRun run;
    const std::string path = run.dir.File("book.IMP");
    c.make(path);
    run.settings.SourcePath = run.dir.File("book.imb");
    run.settings.DestinationPath = run.out + "/anything.xyz";
    // Set by hand because Impose is called without Index, which would otherwise fill it.
    run.state.SectionCount = 1;
    EXPECT_FALSE(run.Impose());
    EXPECT_FALSE(run.state.RunOk);
    EXPECT_EQ(
        run.op.messages,
        (std::vector<Message>{{"Filename NOT FOUND: ABORTING", path, Icon::Error, Buttons::Ok}}));
    // In none of the three cases may anything appear in out/.
    EXPECT_TRUE(std::filesystem::is_empty(run.out));
  }
}

TEST(RunFailure, ATemplateThatCannotBeOpenedEndsTheRunWithItsMessage) {
  JobRun run;
  const std::string path = run.dir.File("book.imp");
  // A socket exists at the path but cannot be opened as a file, so the run gets past the existence
  // check and fails at the opening.
  ASSERT_TRUE(MakeSocketFile(path));
  run.settings.SourcePath = path;
  run.settings.DestinationPath = run.out + "/book.imp";
  run.settings.SeparateFiles = false;
  run.state.SectionCount = 1;
  EXPECT_FALSE(run.Impose());
  EXPECT_FALSE(run.state.RunOk);
  // The Template is the text; OK and Cancel, no icon. No output is made.
  EXPECT_EQ(run.op.messages,
            (std::vector<Message>{{path, "Error Opening hFile3", Icon::None, Buttons::OkCancel}}));
  EXPECT_TRUE(std::filesystem::is_empty(run.out));
}

TEST(RunFailure, ABadSectionListStopsTheRunWithItsMessage) {
  // Each queue must be refused for book's two sections: a section past the end, section 0, a
  // trailing comma, a trailing blank, a range past the end, and a non-number.
  const char* queues[] = {"3", "0", "1,", "1 ", "2-3", "x"};
  for (const char* queue : queues) {
    SCOPED_TRACE(queue);
    JobRun run;
    run.UseFixture("book");  // two sections
    run.settings.SeparateFiles = false;
    run.settings.AllProcess = false;
    run.settings.ProcessQueue = queue;
    EXPECT_FALSE(run.Run());
    EXPECT_FALSE(run.state.RunOk);
    EXPECT_EQ(run.op.messages,
              (std::vector<Message>{{Format("Check pages in selection queue: %s", queue),
                                     "Page Selection ERROR", Icon::Error, Buttons::Ok}}));
    // The one output was opened before the Template was read; it is closed with
    // nothing in it.
    EXPECT_EQ(run.ReadOutput("book.imf"), "");
    EXPECT_FALSE(run.window.Logged("IMPOSITION COMPLETED SUCCESSFULLY!"));
  }
}

TEST(RunFailure, AnOutputThatCannotBeCreatedIsToldWithItsTitle) {
  const struct {
    bool separate;
    const char* output;
    const char* title;
  } cases[] = {
      {false, "leaf.imf", "Error [1] Creating OR Opening output device"},
      {true, "leaf01.imf", "Error [2] Creating OR Opening output device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    JobRun run;
    run.UseFixture("leaf");
    run.settings.SeparateFiles = c.separate;
    // A folder that does not exist, so creating the output fails; the message names the derived
    // .imf path, not the .imp destination.
    const std::string folder = run.dir.File("no such folder");
    run.settings.DestinationPath = folder + "/leaf.imp";
    EXPECT_FALSE(run.Run());
    EXPECT_FALSE(run.state.RunOk);
    EXPECT_EQ(run.op.messages,
              (std::vector<Message>{{folder + "/" + c.output, c.title, Icon::Error, Buttons::Ok}}));
  }
}

// --- Failures while imposing -------------------------------------------------------

TEST(RunFailure, AMissingPageFileStopsTheRunAfterThePagesBeforeIt) {
  for (const bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "HoldPreview" : "no HoldPreview");
    JobRun run;
    run.UseFixture("leaf");
    run.settings.SeparateFiles = false;
    run.settings.HoldPreview = hold;
    // Indexing runs while both pages exist; only the imposition that follows finds p2 missing.
    ASSERT_TRUE(run.Index());
    std::filesystem::remove(run.dir.File("p2.eps"));
    EXPECT_FALSE(run.Impose());
    EXPECT_FALSE(run.state.RunOk);
    EXPECT_EQ(run.op.messages,
              (std::vector<Message>{{"ERROR MERGING - File Not Found!", run.dir.File("p2.eps"),
                                     Icon::Error, Buttons::Ok}}));
    // The first page is in the job, the missing one has no page setup, and the job
    // has no end: the output was closed as it stood. Only a failed copy holds it.
    const std::string job = run.ReadOutput("leaf.imf");
    EXPECT_EQ(PageData(job, "p1.eps"), ReadFile(run.dir.File("p1.eps")));
    EXPECT_EQ(job.find("(Ripping file - p2.eps)"), std::string::npos);
    // CDend is on by default and ends every finished job with Ctrl-D (0x04); a different last byte
    // shows the job was never ended.
    EXPECT_NE(job.back(), '\x04');
    // A writable output is taken here as one that was not held, with or without HoldPreview.
    EXPECT_TRUE(Writable(run.Output("leaf.imf")));
    EXPECT_FALSE(run.window.Logged("IMPOSITION COMPLETED SUCCESSFULLY!"));
  }
}

TEST(RunFailure, APageFileThatCannotBeReadOrOpenedStopsTheRunWithItsMessage) {
  enum class Told { NotFound, CannotOpen };
  const struct {
    const char* name;
    bool (*make)(const std::string& path);  // turns the page file into the case
    bool replaces_file;
    bool root_reads_it;
    Told told;
  } cases[] = {
      // A folder opens for reading but holds no page.
      {"folder", [](const std::string& path) { return std::filesystem::create_directory(path); },
       true, false, Told::NotFound},
      // A page this user may not read is not found either.
      {"unreadable", [](const std::string& path) { return ::chmod(path.c_str(), 0) == 0; }, false,
       true, Told::NotFound},
      // Readable by its mode, but no file can be opened on it.
      {"socket", MakeSocketFile, true, false, Told::CannotOpen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Root can read a file of mode 0, so the unreadable case would not fail and is skipped.
    if (c.root_reads_it && ::geteuid() == 0) continue;
    JobRun run;
    run.UseFixture("leaf");
    run.settings.SeparateFiles = false;
    ASSERT_TRUE(run.Index());
    const std::string page = run.dir.File("p2.eps");
    // The folder and socket cases need the path free, so the page file is removed first; chmod
    // works on the file as it stands.
    if (c.replaces_file) std::filesystem::remove(page);
    ASSERT_TRUE(c.make(page));
    EXPECT_FALSE(run.Impose());
    EXPECT_FALSE(run.state.RunOk);
    const Message expected =
        c.told == Told::NotFound
            ? Message{"ERROR MERGING - File Not Found!", page, Icon::Error, Buttons::Ok}
            // A plain message window, captioned with the program's title.
            : Message{"Error Opening file: " + page, "Folvane", Icon::None, Buttons::Ok};
    EXPECT_EQ(run.op.messages, std::vector<Message>{expected});
    const std::string job = run.ReadOutput("leaf.imf");
    EXPECT_EQ(PageData(job, "p1.eps"), ReadFile(run.dir.File("p1.eps")));
    EXPECT_EQ(job.find("(Ripping file - p2.eps)"), std::string::npos);
    EXPECT_FALSE(run.window.Logged("IMPOSITION COMPLETED SUCCESSFULLY!"));
  }
}

TEST(RunPages, AFifoNamedAsAPageIsNotWaitedFor) {
  JobRun run;
  run.UseFixture("leaf");
  run.settings.SeparateFiles = false;
  ASSERT_TRUE(run.Index());
  const std::string page = run.dir.File("p2.eps");
  std::filesystem::remove(page);
  // A FIFO in the page's place: opening it for reading would block until a writer appears.
  ASSERT_EQ(::mkfifo(page.c_str(), 0644), 0);
  // Should the run wait for a writer, one comes after ten seconds.
  testing::FifoWriterAfterTimeout writer(page);
  const bool completed = run.Impose();
  // Released tells whether the writer had to open the FIFO to let the run continue; the run must
  // have finished without it.
  writer.Done();
  EXPECT_FALSE(writer.Released()) << "the run waited for something to write to the FIFO";
  EXPECT_TRUE(completed) << run.Messages();
  EXPECT_TRUE(run.ToldCompleted());
  // A FIFO is no file with bytes to copy: its page is empty.
  EXPECT_EQ(PageData(run.ReadOutput("leaf.imf"), "p2.eps"), "");
}

TEST(RunFailure, InTestModeAMissingPageIsNoError) {
  JobRun run;
  run.UseFixture("leaf");
  run.settings.SeparateFiles = false;
  // In Template test mode a missing page is not an error: its name still appears as /pagename in
  // the job and completion is reported.
  run.settings.TestTemplate = true;
  ASSERT_TRUE(run.Index());
  std::filesystem::remove(run.dir.File("p2.eps"));
  EXPECT_TRUE(run.Impose()) << run.Messages();
  EXPECT_TRUE(run.ToldCompleted());
  EXPECT_NE(run.ReadOutput("leaf.imf").find("   /pagename (p2.eps) def\r\n"), std::string::npos);
}

TEST(RunFailure, AnAbortDuringACopyStopsAfterTheLineInHandAndHoldsTheOutput) {
  JobRun run;
  std::string page = "%!PS-Adobe-3.0\n";
  for (int i = 1; i < 300; ++i) page += Format("%% line %d\n", i);
  run.AddFile("big.eps", page);
  run.UseTemplate("abort", OneItemTemplate("big.eps"));
  run.settings.SeparateFiles = false;
  run.settings.OpiCheck = true;  // line by line: the window is pumped after every line
  run.settings.HoldPreview = true;
  // Pump asks to abort once it has been called more than 40 times, that is on the 41st call, which
  // comes right after the 41st copied line.
  run.window.abort_after = 40;
  EXPECT_FALSE(run.Run());
  EXPECT_FALSE(run.state.RunOk);
  EXPECT_FALSE(run.ToldCompleted());
  EXPECT_TRUE(run.op.messages.empty()) << run.Messages();
  EXPECT_TRUE(run.window.Logged("USER ABORTED!"));
  EXPECT_FALSE(run.window.Logged("IMPOSITION COMPLETED SUCCESSFULLY!"));
  EXPECT_FALSE(run.window.Logged("Finalised Resource file Page: 1"));
  EXPECT_EQ(run.window.pumps, 41);
  // The job ends with the 41 lines copied before the abort was seen: no trailer,
  // no showpage, no job end; and it is held for preview.
  const std::string job = run.ReadOutput("abort.imf");
  const std::string rip = "(Ripping file - big.eps) = flush\r\n";
  const std::size_t data = job.find(rip);
  ASSERT_NE(data, std::string::npos);
  std::size_t end = 0;
  for (int i = 0; i < 41; ++i) end = page.find('\n', end) + 1;
  // Everything after the rip line is compared, so nothing at all may follow the copied lines.
  EXPECT_EQ(job.substr(data + rip.size()), page.substr(0, end));
  EXPECT_TRUE(IsHeld(run.Output("abort.imf")));
}

TEST(RunFailure, AWriteFailureStopsTheRunAndNamesTheOutput) {
  // /dev/full accepts the open and fails every write with ENOSPC. Naming it as the destination
  // folder makes the run write to the device, and the message still names the derived output path
  // with the ENOSPC text.
  if (!IsCharacterDevice("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const struct {
    bool separate;
    const char* output;
  } cases[] = {{false, "/dev/full/leaf.imf"}, {true, "/dev/full/leaf01.imf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    JobRun run;
    run.UseFixture("leaf");
    run.settings.SeparateFiles = c.separate;
    run.settings.DestinationPath = "/dev/full/leaf.imp";
    EXPECT_FALSE(run.Run());
    EXPECT_FALSE(run.state.RunOk);
    EXPECT_TRUE(run.state.OutputIsDevice);
    EXPECT_EQ(run.op.messages,
              (std::vector<Message>{{std::string(c.output) + "\n" + SystemErrorText(ENOSPC),
                                     "Error Writing output device", Icon::Error, Buttons::Ok}}));
    EXPECT_FALSE(run.window.Logged("IMPOSITION COMPLETED SUCCESSFULLY!"));
  }
}

// --- Held outputs -------------------------------------------------------------------

TEST(HeldOutput, AHeldJobIsReleasedAndWrittenAnewAndHeldAgainWhenAsked) {
  for (const bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "HoldPreview" : "no HoldPreview");
    JobRun run;
    run.UseFixture("leaf");
    run.settings.SeparateFiles = false;
    run.settings.HoldPreview = hold;
    // An old held job stands at the output's path before the run, and the run must replace it
    // either way.
    WriteFile(run.Output("leaf.imf"), "an old job");
    ASSERT_TRUE(SetHeld(run.Output("leaf.imf"), true));
    ASSERT_TRUE(run.Run()) << run.Messages();
    EXPECT_TRUE(run.ToldCompleted());
    const std::string job = run.ReadOutput("leaf.imf");
    // The job starts with the PostScript header, so none of the old text is left.
    EXPECT_EQ(job.rfind("%!PS-Adobe-3.0\r\n", 0), 0u);
    EXPECT_EQ(IsHeld(run.Output("leaf.imf")), hold);
    // The next run releases what this one held.
    JobRun again;
    again.settings = run.settings;
    ASSERT_TRUE(again.Run()) << again.Messages();
    EXPECT_TRUE(run.ReadOutput("leaf.imf") == job);
  }
}

TEST(HeldOutput, EverySectionsFileIsHeldWhenItIsFinished) {
  JobRun run;
  run.UseFixture("book");
  run.settings.SeparateFiles = true;
  // With a file per section, each section's file is held, not only the last one written.
  run.settings.HoldPreview = true;
  ASSERT_TRUE(run.Run()) << run.Messages();
  EXPECT_TRUE(IsHeld(run.Output("book01.imf")));
  EXPECT_TRUE(IsHeld(run.Output("book02.imf")));
}

// --- Devices and ports ----------------------------------------------------------------

/// A pseudo-terminal in raw mode whose far end collects everything written to it.
class Terminal {
 public:
  Terminal() {
    // Opens a pseudo-terminal pair. The slave end stays open in keep_ so the master can still be
    // read after the run closes its own descriptor, and raw mode keeps bytes untranslated (no
    // newline mapping, no echo). Any failed step returns early without starting the reader.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    path_ = ::ptsname(master_);
    keep_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    if (keep_ < 0 || ::tcgetattr(keep_, &raw) != 0) return;
    ::cfmakeraw(&raw);
    if (::tcsetattr(keep_, TCSANOW, &raw) != 0) return;
    reader_ = std::thread([this] { Collect(); });
  }
  ~Terminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (keep_ >= 0) ::close(keep_);
    if (master_ >= 0) ::close(master_);
  }
  // The reader thread starts last, so Ok is true only when every setup step worked.
  bool Ok() const { return reader_.joinable(); }
  const std::string& path() const { return path_; }
  /// What arrived, once `size` bytes have or nothing came for two seconds.
  std::string Received(std::size_t size) {
    // Waits in 10 ms steps, at most 200 of them (two seconds), then stops and joins the reader. A
    // short job therefore shows as a mismatch, not a hang. Callable once, because the thread is
    // joined here.
    for (int idle = 0; idle < 200 && received_size_.load() < size; ++idle)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop_ = true;
    reader_.join();
    // received_ is read only after the join, when the reader no longer appends to it.
    return received_;
  }

 private:
  void Collect() {
    char buffer[4096];
    while (!stop_) {
      pollfd ready{master_, POLLIN, 0};
      // A 20 ms poll timeout lets stop_ be checked often; a read error or end of input ends the
      // collection.
      if (::poll(&ready, 1, 20) <= 0) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      received_.append(buffer, static_cast<std::size_t>(n));
      // The atomic copy of the size is what Received polls while this thread alone appends to
      // received_.
      received_size_ = received_.size();
    }
  }

  int master_ = -1;
  int keep_ = -1;
  std::string path_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> received_size_{0};
  std::string received_;
};

/// The job of the fixture written to a file, to compare a device's bytes with.
std::string FileJob(const std::string& fixture, bool separate, const std::string& output) {
  // The same fixture run to a plain file gives the bytes a device destination must receive; the
  // fixed clock keeps the two runs' jobs identical.
  JobRun run;
  run.UseFixture(fixture);
  run.settings.SeparateFiles = separate;
  EXPECT_TRUE(run.Run()) << run.Messages();
  return run.ReadOutput(output);
}

TEST(DeviceDestination, TheNullDeviceNamedAsTheFolderTakesTheJob) {
  if (!IsCharacterDevice("/dev/null")) GTEST_SKIP() << "no /dev/null";
  JobRun run;
  run.UseFixture("leaf");
  run.settings.SeparateFiles = false;
  run.settings.DestinationPath = "/dev/null/leaf.imp";
  ASSERT_TRUE(run.Run()) << run.Messages();
  EXPECT_TRUE(run.ToldCompleted());
  EXPECT_TRUE(run.state.OutputIsDevice);
  // The output name is still built under the device, though the bytes go to /dev/null itself.
  EXPECT_EQ(run.state.OutputName, "/dev/null/leaf.imf");
  // The device must still be a character device afterwards, not replaced by a regular file.
  EXPECT_TRUE(IsCharacterDevice("/dev/null"));
}

TEST(DeviceDestination, ATerminalNamedAsTheFolderReceivesEveryByteOfTheJob) {
  const std::string expected = FileJob("leaf", false, "leaf.imf");
  Terminal terminal;
  ASSERT_TRUE(terminal.Ok());
  JobRun run;
  run.UseFixture("leaf");
  run.settings.SeparateFiles = false;
  run.settings.HoldPreview = true;  // a device is never held
  run.settings.DestinationPath = terminal.path() + "/leaf.imp";
  ASSERT_TRUE(run.Run()) << run.Messages();
  EXPECT_TRUE(run.ToldCompleted());
  // Comparing with == inside EXPECT_TRUE keeps a whole job from being printed on a mismatch.
  EXPECT_TRUE(terminal.Received(expected.size()) == expected);
  EXPECT_TRUE(IsCharacterDevice(terminal.path()));
  EXPECT_FALSE(IsHeld(terminal.path()));
}

TEST(DeviceDestination, EverySectionGoesToTheSameParallelPort) {
  // Both section jobs, concatenated in order, must arrive through the one port.
  const std::string expected =
      FileJob("book", true, "book01.imf") + FileJob("book", true, "book02.imf");
  Terminal terminal;
  ASSERT_TRUE(terminal.Ok());
  JobRun run;
  run.UseFixture("book");
  run.settings.SeparateFiles = true;
  run.settings.DirectToLpt = true;
  run.settings.LptPort = 2;
  // The port's device, /dev/lp1 on this system, is the terminal here.
  run.port_folder = run.dir.File("dev");
  std::filesystem::create_directory(run.port_folder);
  std::filesystem::create_symlink(terminal.path(), run.port_folder + "/lp1");
  ASSERT_TRUE(run.Run()) << run.Messages();
  EXPECT_TRUE(run.window.Logged("PRINTER OUTPUT VIA LPT2"));
  EXPECT_EQ(run.state.OutputName, "LPT2");
  EXPECT_TRUE(terminal.Received(expected.size()) == expected);
  // All output went to the port, so out/ stays empty.
  EXPECT_TRUE(std::filesystem::is_empty(run.out));
}

// --- Job start and end codes ----------------------------------------------------------

TEST(JobCodes, CtrlDAndTheJobControlCodesFrameEveryOutput) {
  const struct {
    bool cd_begin, cd_end;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    for (const bool separate : {false, true}) {
      SCOPED_TRACE(Format("CDbegin %d CDend %d separate %d", c.cd_begin, c.cd_end, separate));
      JobRun run;
      run.UseFixture("book");
      run.settings.SeparateFiles = separate;
      run.snippets.CDbegin = c.cd_begin;
      run.snippets.CDend = c.cd_end;
      run.snippets.JclBegin = "%JOB START\r\n";
      run.snippets.JclEnd = "%JOB END\r\n";
      ASSERT_TRUE(run.Run()) << run.Messages();
      const std::string start = std::string(c.cd_begin ? "\x04" : "") + "%JOB START\r\n";
      const std::string end = "%JOB END\r\n" + std::string(c.cd_end ? "\x04" : "");
      const std::vector<std::string> outputs =
          separate ? std::vector<std::string>{"book01.imf", "book02.imf"}
                   : std::vector<std::string>{"book.imf"};
      for (const std::string& output : outputs) {
        const std::string job = run.ReadOutput(output);
        // The 16-byte "%!PS-Adobe-3.0\r\n" header must follow the job start directly, after an
        // optional Ctrl-D.
        EXPECT_EQ(job.substr(0, start.size() + 16), start + "%!PS-Adobe-3.0\r\n") << output;
        ASSERT_GE(job.size(), end.size() + 12);
        // The job must end with "showpage\r\n\r\n" (12 bytes) followed directly by the job end and
        // its optional Ctrl-D.
        EXPECT_EQ(job.substr(job.size() - end.size() - 12), "showpage\r\n\r\n" + end) << output;
        EXPECT_EQ(CountOf(job, "%JOB START\r\n"), 1);
        EXPECT_EQ(CountOf(job, "%JOB END\r\n"), 1);
        // Each Ctrl-D must be one of the two framing ones, so the count is the number of flags
        // that are on.
        EXPECT_EQ(CountOf(job, "\x04"), int{c.cd_begin} + int{c.cd_end});
      }
    }
  }
}

// --- Version 4 bodies -----------------------------------------------------------------

TEST(Version4Body, EachSectionIsImposedFromWhereItBegins) {
  // No magic line and one two-value sheet line, at the top: the second section has
  // its section line and then its items. Item lines carry the scale pair when a
  // section line stands at the top.
  auto items = [](const char* scale, const char* first, const char* last) {
    return Format(
        "1 %s100.00 60.00  0.00  0.00 000 000.00 10.00  0.00 10.00 10.00 %s\r\n"
        "3 %s100.00 60.00  0.00  0.00 000 000.00  0.00 10.00 10.00 10.00 %s\r\n",
        scale, first, scale, last);
  };
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"no section line on top",
       "  230 60.00\r\n" + items("", "p1.eps", "p2.eps") + "% Second 2\r\n" +
           items("", "p3.eps", "p4.eps")},
      {"a section line on top",
       "% First 1\r\n  230 60.00\r\n" + items("100.00 100.00 ", "p1.eps", "p2.eps") +
           "% Second 2\r\n" + items("100.00 100.00 ", "p3.eps", "p4.eps")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JobRun run;
    run.UseFixture("leaf");
    run.UseTemplate("old", c.text);
    run.settings.SeparateFiles = false;
    ASSERT_TRUE(run.Run()) << run.Messages();
    // No magic line makes the run read the Template as version 4.
    EXPECT_EQ(run.state.TemplateVersion, 4);
    EXPECT_EQ(run.state.SectionCount, 2);
    const std::string job = run.ReadOutput("old.imf");
    // One showpage per section: two sheets in one file.
    EXPECT_EQ(CountOf(job, "showpage\r\n\r\n"), 2);
    std::size_t previous = 0;
    for (const char* page : {"p1.eps", "p2.eps", "p3.eps", "p4.eps"}) {
      SCOPED_TRACE(page);
      EXPECT_EQ(PageData(job, page), ReadFile(run.dir.File(page)));
      const std::size_t at = job.find(std::string("(Ripping file - ") + page + ")");
      // Each rip line comes after the previous one's, so the sections come out in Template order.
      EXPECT_GT(at, previous);
      previous = at;
    }
    // The pages are numbered on from the first section's into the second's.
    for (int page = 1; page <= 4; ++page)
      EXPECT_TRUE(run.window.Logged(Format("Loading Parameters - Page: %d", page))) << page;
    EXPECT_FALSE(run.window.Logged("Loading Parameters - Page: 5"));
    // The second section's name is logged, which shows its own section line was read.
    EXPECT_TRUE(run.window.Logged("Second 2"));
    ExpectGhostscriptReads(run, "old.imf");
  }
}

// --- The merge, end to end --------------------------------------------------------------

TEST(MergeInAJob, CtrlDAtBothEndsOfAPage) {
  const std::string body = "%!PS-Adobe-3.0\r\n0.5 setgray 0 0 100 100 rectfill\r\n";
  const struct {
    bool line_mode;
    std::string expected;
  } cases[] = {
      {false, " " + body + " "},  // blocks: both become blanks
      {true, body},               // lines: both are dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line_mode ? "line mode" : "block mode");
    JobRun run;
    // A Ctrl-D as the very first and the very last byte of the page file.
    run.AddFile("ctrld.ps", "\x04" + body + "\x04");
    run.UseTemplate("ctrld", OneItemTemplate("ctrld.ps"));
    run.settings.SeparateFiles = false;
    run.settings.OpiCheck = c.line_mode;
    ASSERT_TRUE(run.Run()) << run.Messages();
    const std::string job = run.ReadOutput("ctrld.imf");
    EXPECT_EQ(PageData(job, "ctrld.ps"), c.expected);
    EXPECT_EQ(CountOf(job, "\x04"), 1);  // the job end's alone
    ExpectGhostscriptReads(run, "ctrld.imf");
  }
}

/// An EPS file with a binary preview: the 30-byte header, the PostScript section,
/// then a preview that holds bytes no PostScript interpreter would take.
std::string BinaryPreviewEps(const std::string& section) {
  auto le32 = [](std::uint32_t v) {
    // Writes a 32-bit value as four little-endian bytes, e.g. 30 becomes 1E 00 00 00.
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
  };
  // The length 26 is given because the text starts with a NUL byte, where a plain C string would
  // end.
  const std::string preview = std::string("\0\x01\x02 preview showpage quit \xFF\x04", 26);
  std::string file = "\xC5\xD0\xD3\xC6";
  // After the four marker bytes come the PostScript section's start (30, right after the header)
  // and its length, two zero fields, the preview's start (30 plus the section length) and its
  // length, then two 0xFF bytes: 4 + 24 + 2 = 30 bytes.
  file += le32(30) + le32(static_cast<std::uint32_t>(section.size()));
  file += le32(0) + le32(0);
  file += le32(static_cast<std::uint32_t>(30 + section.size())) +
          le32(static_cast<std::uint32_t>(preview.size()));
  file += "\xFF\xFF";
  return file + section + preview;
}

TEST(MergeInAJob, ABinaryPreviewEpsGivesOnlyItsPostScriptSection) {
  const std::string section =
      "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 100 100\r\n0.3 setgray 0 0 100 100 "
      "rectfill\r\n%%EOF\r\n";
  for (const bool line_mode : {false, true}) {
    SCOPED_TRACE(line_mode ? "line mode" : "block mode");
    JobRun run;
    run.AddFile("preview.eps", BinaryPreviewEps(section));
    run.UseTemplate("preview", OneItemTemplate("preview.eps"));
    run.settings.SeparateFiles = false;
    run.settings.OpiCheck = line_mode;
    ASSERT_TRUE(run.Run()) << run.Messages();
    const std::string job = run.ReadOutput("preview.imf");
    // Only the section's bytes reach the job, in both copy modes; the preview's text must be
    // absent.
    EXPECT_EQ(PageData(job, "preview.eps"), section);
    EXPECT_EQ(job.find("preview showpage"), std::string::npos);
    ExpectGhostscriptReads(run, "preview.imf");
  }
}

TEST(MergeInAJob, ALineOf25000BytesComesThroughWholeInLineMode) {
  JobRun run;
  // A comment line of 25000 bytes, "%" plus 24999 x, must come through unsplit when the page is
  // copied line by line.
  const std::string page =
      "%!PS-Adobe-3.0\n%" + std::string(24999, 'x') + "\n0.5 setgray 0 0 100 100 rectfill\n";
  run.AddFile("long.ps", page);
  run.UseTemplate("long", OneItemTemplate("long.ps"));
  run.settings.SeparateFiles = false;
  run.settings.OpiCheck = true;
  ASSERT_TRUE(run.Run()) << run.Messages();
  EXPECT_TRUE(PageData(run.ReadOutput("long.imf"), "long.ps") == page);
  ExpectGhostscriptReads(run, "long.imf");
}

TEST(MergeInAJob, APageOfExactlyOneBlockIsCopiedWhole) {
  // Ctrl-D at both ends: the first and the last byte become blanks also when the
  // last block read is a full one, so no Ctrl-D can end the job in its middle.
  std::string page(kBlockSize, '\n');
  const std::string head = "\x04%!PS-Adobe-3.0\n";
  page.replace(0, head.size(), head);
  page.back() = '\x04';
  // The page is exactly kBlockSize bytes.
  ASSERT_EQ(page.size(), 3072000u);
  JobRun run;
  run.AddFile("block.ps", page);
  run.UseTemplate("block", OneItemTemplate("block.ps"));
  run.settings.SeparateFiles = false;
  // With CDend off the job has no Ctrl-D of its own, so any Ctrl-D found would have come from the
  // page.
  run.snippets.CDend = false;
  ASSERT_TRUE(run.Run()) << run.Messages();
  std::string expected = page;
  expected.front() = expected.back() = ' ';
  const std::string job = run.ReadOutput("block.imf");
  EXPECT_TRUE(PageData(job, "block.ps") == expected);
  EXPECT_EQ(CountOf(job, "\x04"), 0);
  // 3072000 bytes / 1024 = 3000 Kb.
  EXPECT_TRUE(run.window.Logged("File Size: 3000 Kb"));
  // The progress maximum is the page's byte size, and the last position reached equals it.
  EXPECT_EQ(run.window.last_maximum, 3072000);
  EXPECT_EQ(run.window.positions.back(), 3072000);
}

TEST(MergeInAJob, PageNamesWithAFolderAreLookedUpInTheTemplatesFolder) {
  JobRun run;
  run.UseFixture("leaf");
  std::string tpl = ReadFile(run.settings.SourcePath);
  // One page is named with a Windows folder and one with a relative folder; both must be found by
  // their file name in the Template's own folder.
  tpl.replace(tpl.rfind("\"p1.eps\""), 8, "\"C:\\jobs\\p1.eps\"");
  tpl.replace(tpl.rfind("\"p2.eps\""), 8, "\"elsewhere/p2.eps\"");
  WriteFile(run.settings.SourcePath, tpl);
  run.settings.SeparateFiles = false;
  ASSERT_TRUE(run.Run()) << run.Messages();
  const std::string job = run.ReadOutput("leaf.imf");
  EXPECT_EQ(PageData(job, "p1.eps"), ReadFile(run.dir.File("p1.eps")));
  EXPECT_EQ(PageData(job, "p2.eps"), ReadFile(run.dir.File("p2.eps")));
  EXPECT_EQ(run.window.pages.size(), 2u);
  EXPECT_EQ(run.window.pages[0].PageFile, "C:\\jobs\\p1.eps");  // as the Template names it
}

// --- The placement code, end to end -----------------------------------------------------

TEST(PlacementInAJob, TheFilmPageWidthRuleOnASetterOf1000Points) {
  const struct {
    double width;  // of the item; the imposed depth is 20 mm more
    int border;
    const char* page_width;
    int offset;
  } cases[] = {
      {280, 10, "/PageWidth 320 def      %Imposed width rotable", 10},
      {280, 30, "/PageWidth 352 def      %Imposed width rotable", 26},
      {380, 10, "/PageWidth 400.00 Border 2 mul add def      %Imposed width", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page_width);
    JobRun run;
    // BLANK as the page name needs no page file.
    run.UseTemplate("rule", OneItemTemplate("BLANK", c.width));
    run.settings.SeparateFiles = false;
    run.settings.BorderOrGrip = c.border;
    // The expected values fit this arithmetic: 300 + 2 × 10 = 320 fits within 1000 pt (about 352.8
    // mm). With a 30 mm border, 360 would not, so the width stays at 352 and the offset is (352 −
    // 300) / 2 = 26. A 400 mm depth gives the other form of the width line.
    run.settings.SetterWidth = 1000;
    ASSERT_TRUE(run.Run()) << run.Messages();
    const std::string job = run.ReadOutput("rule.imf");
    EXPECT_TRUE(HasLine(job, c.page_width));
    EXPECT_TRUE(HasLine(job, Format("/Border %d def              %%add to page size", c.border)));
    EXPECT_TRUE(HasLine(job, "mediawidth 1000 gt {/mediawidth 1000 def}if"));
    EXPECT_TRUE(HasLine(
        job, Format("statusdict begin %d mm mediawidth dheight mm sub 2 div translate", c.offset)));
    EXPECT_TRUE(
        HasLine(job, Format("%%%%BoundingBox: 0 0   300 %5.0f", (c.width + 20) * 2.8346456)));
  }
}

TEST(PlacementInAJob, ValuesArePaddedToSixCharacters) {
  JobRun run;
  run.UseTemplate("pad",
                  "VexoV6.0\r\n% Pad 1\r\n  300 100.00 / 0   300 300.00 \\\r\n"
                  "3 100.00 100.00 280.00 80.00  1.25  0.50 -90 068.50  3.00 10.00  5.00 12.50 "
                  "BLANK\r\n");
  run.settings.SeparateFiles = false;
  // MaxCrop 3 must show as 003.00 among the Template's values.
  run.settings.MaxCrop = 3;
  ASSERT_TRUE(run.Run()) << run.Messages();
  const std::string job = run.ReadOutput("pad.imf");
  // Each value is written zero-padded to six characters with two decimals: 1.25 becomes 001.25,
  // 0.5 becomes 000.50, and -90 becomes -90.00.
  const char* lines[] = {"/maxcrop 003.00 def",
                         "/tcrop 005.00 def",
                         "/bcrop 012.50 def",
                         "/fwidth 280.00 def",
                         "/fdepth 080.00 def",
                         "/xloc 001.25 def",
                         "/yloc 000.50 def",
                         "/angle -90.00 def",
                         "/yposition 068.50 def",
                         "/position 001.00 def",
                         "/tswidth 003.00 def",
                         "/tewidth 010.00 def",
                         "/dheight 100.00 def\t       %Imposed height"};
  for (const char* line : lines) EXPECT_TRUE(HasLine(job, line)) << line;
}

}  // namespace
}  // namespace folvane
