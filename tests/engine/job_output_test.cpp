/*
 * Tests for job output. OpenOutput sends a job to a plain file, to a device named as the folder
 * part of the name, to an LPT port, or to a print service, and writes the start codes from
 * DeviceSnippets. OutputState carries the name, the device flag and the open Output through
 * writes, WriteJobEnd, CloseOutput and HoldOutput, in that order. Failures reach the operator as
 * Message values, which RecordingOperator collects. HoldPreview makes a finished file read-only,
 * and the next OpenOutput on that name removes it first.
 */
#include "engine/job_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/paths.h"
#include "engine/device_snippets.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::ReadFile;
using testing::RecordingOperator;
using testing::TempDir;
using testing::WriteFile;

// Fixed job start and end codes, so expected byte strings and write lengths (19 and 11 bytes) can
// be built from them.
constexpr const char* kJclBegin = "\x1B%-12345X@PJL JOB\r\n";
constexpr const char* kJclEnd = "\x1B%-12345X\r\n";

// CDbegin and CDend decide whether a 0x04 byte comes before the job start code and after the job
// end code.
DeviceSnippets Snippets(bool cd_begin, bool cd_end) {
  DeviceSnippets snippets;
  snippets.JclBegin = kJclBegin;
  snippets.JclEnd = kJclEnd;
  snippets.CDbegin = cd_begin;
  snippets.CDend = cd_end;
  return snippets;
}

// Masks off the file-type bits, leaving permissions only. If stat fails, the zeroed struct gives
// 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

/// Opens, writes a body, ends and closes an output as a run does; the result of
/// the open.
bool WriteJob(OutputState& state, const OutputSettings& settings, OutputScope scope,
              const OutputServices& services, const std::string& body = "%!PS\r\nshowpage\r\n") {
  // When the open fails, nothing is written and false is returned, so the caller can check the
  // operator's messages.
  if (!OpenOutput(state, settings, scope, services)) return false;
  EXPECT_TRUE(state.Output->Write(body));
  EXPECT_TRUE(WriteJobEnd(*state.Output, services.Snippets));
  std::string error;
  EXPECT_TRUE(CloseOutput(state, true, error)) << error;
  return true;
}

// --- Files ------------------------------------------------------------------------

TEST(FileOutput, IsCreatedWithTheJobStartAndEndCodes) {
  // All four combinations of the two CD flags; the 0x04 bytes appear only where their flag is set.
  const struct {
    bool cd_begin, cd_end;
    std::string bytes;
  } cases[] = {
      {false, false, std::string(kJclBegin) + "%!PS\r\nshowpage\r\n" + kJclEnd},
      {true, false, "\x04" + std::string(kJclBegin) + "%!PS\r\nshowpage\r\n" + kJclEnd},
      {false, true, std::string(kJclBegin) + "%!PS\r\nshowpage\r\n" + kJclEnd + "\x04"},
      {true, true, "\x04" + std::string(kJclBegin) + "%!PS\r\nshowpage\r\n" + kJclEnd + "\x04"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    RecordingOperator op;
    const DeviceSnippets snippets = Snippets(c.cd_begin, c.cd_end);
    OutputState state;
    state.OutputName = dir.File("book.imf");
    // {op, snippets} builds the services without a print service, so the name is opened as a file.
    ASSERT_TRUE(WriteJob(state, OutputSettings{}, OutputScope::Run, {op, snippets}));
    EXPECT_FALSE(state.OutputIsDevice);
    // CloseOutput releases the Output, leaving the state empty.
    EXPECT_FALSE(state.Output);
    EXPECT_EQ(ReadFile(dir.File("book.imf")), c.bytes) << c.cd_begin << c.cd_end;
    EXPECT_TRUE(op.messages.empty());
  }
}

// The old 1000-byte content is replaced. Default snippets add no start or end code, only a
// trailing 0x04.
TEST(FileOutput, AnExistingFileIsReplaced) {
  TempDir dir;
  RecordingOperator op;
  const DeviceSnippets snippets;
  WriteFile(dir.File("book.imf"), std::string(1000, 'o'));
  OutputState state;
  state.OutputName = dir.File("book.imf");
  ASSERT_TRUE(WriteJob(state, OutputSettings{}, OutputScope::Run, {op, snippets}, "new"));
  EXPECT_EQ(ReadFile(dir.File("book.imf")), "new\x04");
}

// A read-only file left by an earlier hold is removed and written anew, so it ends up writable.
TEST(FileOutput, AHeldFileIsReleasedAndWrittenAnew) {
  TempDir dir;
  RecordingOperator op;
  const DeviceSnippets snippets;
  const std::string file = dir.File("book01.imf");
  WriteFile(file, "old job");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  OutputState state;
  state.OutputName = file;
  ASSERT_TRUE(WriteJob(state, OutputSettings{}, OutputScope::Section, {op, snippets}, "new job"));
  EXPECT_EQ(ReadFile(file), "new job\x04");
  EXPECT_FALSE(IsHeld(file));
  EXPECT_TRUE(op.messages.empty());
}

// Each case names a path that cannot be created: under a missing folder, under a plain file, or a
// folder itself. The message text is the output name, and its title carries [1] for run scope and
// [2] for section scope.
TEST(FileOutput, AnOutputThatCannotBeCreatedIsToldWithItsTitle) {
  TempDir dir;
  WriteFile(dir.File("plain"), "x");
  ASSERT_EQ(::mkdir(dir.File("folder.imf").c_str(), 0755), 0);
  const struct {
    std::string name;
    OutputScope scope;
    const char* title;
  } cases[] = {
      {dir.File("no such folder/book.imf"), OutputScope::Run,
       "Error [1] Creating OR Opening output device"},
      {dir.File("no such folder/book03.imf"), OutputScope::Section,
       "Error [2] Creating OR Opening output device"},
      {dir.File("plain/book.imf"), OutputScope::Run, "Error [1] Creating OR Opening output device"},
      {dir.File("folder.imf"), OutputScope::Section, "Error [2] Creating OR Opening output device"},
  };
  for (const auto& c : cases) {
    RecordingOperator op;
    const DeviceSnippets snippets;
    OutputState state;
    state.OutputName = c.name;
    EXPECT_FALSE(OpenOutput(state, OutputSettings{}, c.scope, {op, snippets})) << c.name;
    EXPECT_FALSE(state.Output);
    EXPECT_EQ(op.messages, (std::vector<Message>{{c.name, c.title, Icon::Error, Buttons::Ok}}));
  }
}

// HoldOutput succeeds either way. Only with HoldPreview does it clear the owner write bit, so
// IsHeld reports the file.
TEST(FileOutput, HoldPreviewMakesTheFinishedFileReadOnly) {
  for (const bool hold : {true, false}) {
    TempDir dir;
    RecordingOperator op;
    const DeviceSnippets snippets;
    OutputSettings settings;
    settings.HoldPreview = hold;
    OutputState state;
    state.OutputName = dir.File("book.prf");
    ASSERT_TRUE(WriteJob(state, settings, OutputScope::Run, {op, snippets}));
    EXPECT_TRUE(HoldOutput(state, settings));
    EXPECT_EQ(IsHeld(state.OutputName), hold);
    EXPECT_EQ((ModeOf(state.OutputName) & S_IWUSR) != 0, !hold);
  }
}

// The first run leaves the file held. The second run's open releases it, writes "second" and holds
// it again.
TEST(FileOutput, TheNextRunReleasesTheFileTheLastOneHeld) {
  TempDir dir;
  RecordingOperator op;
  const DeviceSnippets snippets;
  OutputSettings settings;
  settings.HoldPreview = true;
  OutputState state;
  state.OutputName = dir.File("book.imf");
  for (const char* body : {"first", "second"}) {
    ASSERT_TRUE(WriteJob(state, settings, OutputScope::Run, {op, snippets}, body));
    EXPECT_TRUE(HoldOutput(state, settings));
  }
  EXPECT_EQ(ReadFile(state.OutputName), "second\x04");
  EXPECT_TRUE(IsHeld(state.OutputName));
}

// --- Devices and ports ------------------------------------------------------------

TEST(DeviceOutput, ADeviceNamedAsTheFolderIsOpenedItself) {
  RecordingOperator op;
  const DeviceSnippets snippets;
  const mode_t mode = ModeOf("/dev/null");
  OutputSettings settings;
  settings.HoldPreview = true;
  OutputState state;
  state.OutputName = "/dev/null/book.imf";
  ASSERT_TRUE(WriteJob(state, settings, OutputScope::Run, {op, snippets}));
  EXPECT_TRUE(state.OutputIsDevice);
  EXPECT_TRUE(HoldOutput(state, settings));
  EXPECT_EQ(ModeOf("/dev/null"), mode);
  EXPECT_TRUE(op.messages.empty());
}

// A pseudo-terminal stands in for a port, so the exact bytes the job sends can be read back from
// the master side.
TEST(DeviceOutput, ATerminalReceivesTheJobBytes) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string terminal = ::ptsname(master);
  // Keep one end open in raw mode, so line ends pass as they are.
  const int keep = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(keep, 0);
  termios raw{};
  ASSERT_EQ(::tcgetattr(keep, &raw), 0);
  ::cfmakeraw(&raw);
  ASSERT_EQ(::tcsetattr(keep, TCSANOW, &raw), 0);

  RecordingOperator op;
  const DeviceSnippets snippets = Snippets(true, true);
  OutputState state;
  state.OutputName = terminal + "/book.imf";
  ASSERT_TRUE(WriteJob(state, OutputSettings{}, OutputScope::Run, {op, snippets}));
  EXPECT_TRUE(state.OutputIsDevice);

  const std::string expected =
      "\x04" + std::string(kJclBegin) + "%!PS\r\nshowpage\r\n" + kJclEnd + "\x04";
  std::string received;
  char buffer[256];
  // Each poll waits at most 2 seconds, so the loop ends if fewer bytes than expected arrive.
  pollfd ready{master, POLLIN, 0};
  while (received.size() < expected.size() && ::poll(&ready, 1, 2000) > 0) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(received, expected);
  ::close(keep);
  ::close(master);
}

// Writing to /dev/full fails with ENOSPC. The output stays failed for later writes and for Close.
// WriteFailureMessage puts the name and the error text on separate lines under the write-error
// title.
TEST(DeviceOutput, AFullDeviceReportsTheFailedWrite) {
  std::string error;
  auto output = OpenDeviceOutput("/dev/full", "/dev/full", error);
  ASSERT_TRUE(output) << error;
  EXPECT_FALSE(output->Write("%!PS\r\n"));
  EXPECT_TRUE(output->Failed());
  EXPECT_EQ(output->ErrorText(), SystemErrorText(ENOSPC));
  EXPECT_FALSE(output->Write("x"));  // stays failed
  EXPECT_FALSE(output->Close(true));
  EXPECT_EQ(WriteFailureMessage(*output),
            (Message{"/dev/full\n" + SystemErrorText(ENOSPC), "Error Writing output device",
                     Icon::Error, Buttons::Ok}));
}

// With CDbegin set the open writes the 0x04 at once. That write fails on /dev/full, so the open
// fails and is reported as a write error rather than an open error.
TEST(DeviceOutput, AJobStartThatCannotBeWrittenFailsTheOpen) {
  RecordingOperator op;
  const DeviceSnippets snippets = Snippets(true, true);
  OutputState state;
  state.OutputName = "/dev/full/book.imf";
  EXPECT_FALSE(OpenOutput(state, OutputSettings{}, OutputScope::Run, {op, snippets}));
  EXPECT_FALSE(state.Output);
  EXPECT_EQ(op.messages,
            (std::vector<Message>{{"/dev/full/book.imf\n" + SystemErrorText(ENOSPC),
                                   "Error Writing output device", Icon::Error, Buttons::Ok}}));
}

// LPTn, with any case and n of at least 1, maps to lp(n-1), so LPT12 becomes lp11. A missing,
// zero, negative or non-numeric number, any other name, and a path all give an empty result. A
// second argument replaces the folder.
TEST(PortOutput, LptNamesTheLinuxParallelPortDevice) {
  const struct {
    const char* name;
    const char* device;
  } cases[] = {
      {"LPT1", "/dev/lp0"}, {"lpt2", "/dev/lp1"}, {"LPT8", "/dev/lp7"}, {"LPT12", "/dev/lp11"},
      {"LPT0", ""},         {"LPT", ""},          {"LPTx", ""},         {"LPT-1", ""},
      {"COM1", ""},         {"/tmp/LPT1", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PortDevicePath(c.name), c.device) << c.name;
  EXPECT_EQ(PortDevicePath("LPT3", "/srv/ports"), "/srv/ports/lp2");
}

// A port is opened only if it already exists and keeps its LPT name. Holding never makes it
// read-only, and a section-scope open leaves OutputIsDevice as it was. The missing LPT3 is not
// created and is reported with [2].
TEST(PortOutput, IsOpenedAsItExistsAndKeepsItsName) {
  TempDir dir;
  WriteFile(dir.File("lp1"), "");
  RecordingOperator op;
  const DeviceSnippets snippets;
  OutputSettings settings;
  settings.DirectToLpt = true;
  settings.HoldPreview = true;
  settings.PortFolder = dir.path();
  OutputState state;
  state.OutputName = "LPT2";
  ASSERT_TRUE(OpenOutput(state, settings, OutputScope::Run, {op, snippets}));
  EXPECT_EQ(state.Output->Name(), "LPT2");
  std::string error;
  ASSERT_TRUE(CloseOutput(state, true, error));
  EXPECT_TRUE(HoldOutput(state, settings));
  EXPECT_FALSE(IsHeld(dir.File("lp1")));

  // Each section's output is the same port; its device flag is left as it was.
  state.OutputIsDevice = true;
  ASSERT_TRUE(WriteJob(state, settings, OutputScope::Section, {op, snippets}, "job"));
  EXPECT_TRUE(state.OutputIsDevice);
  EXPECT_EQ(ReadFile(dir.File("lp1")), "job\x04");

  // A port that is not there is never created.
  state.OutputName = "LPT3";
  EXPECT_FALSE(OpenOutput(state, settings, OutputScope::Section, {op, snippets}));
  EXPECT_FALSE(FileExists(dir.File("lp2")));
  EXPECT_EQ(op.messages,
            (std::vector<Message>{{"LPT3", "Error [2] Creating OR Opening output device",
                                   Icon::Error, Buttons::Ok}}));
}

// The flag becomes true only when the folder part of the name is a device. A plain folder, no
// folder part, an LPT name or a missing folder make it false. When output goes to a printer the
// flag keeps its previous value.
TEST(CheckDevice, LooksAtTheFolderPartOfTheName) {
  TempDir dir;
  const struct {
    std::string name;
    bool to_printer;
    bool before;
    bool after;
  } cases[] = {
      {"/dev/null/book.imf", false, false, true},
      {dir.File("book.imf"), false, true, false},
      {"/dev/null", false, true, false},
      {"LPT2", false, true, false},
      {dir.File("missing/book.imf"), false, true, false},
      {"/dev/null/book.imf", true, false, false},  // a printer queue: left as it was
      {dir.File("book.imf"), true, true, true},
  };
  for (const auto& c : cases) {
    bool is_device = c.before;
    CheckDevice(c.name, c.to_printer, is_device);
    EXPECT_EQ(is_device, c.after) << c.name << " printer " << c.to_printer;
  }
}

// Only a read-only plain file is removed, and only when output is neither a device nor a printer.
// Every other case leaves the path and its mode as they were.
TEST(ReleaseHeld, RemovesOnlyHeldPlainFiles) {
  const struct {
    const char* what;
    mode_t mode;  // 0: not created
    bool is_directory;
    bool output_is_device;
    bool to_printer;
    bool released;
  } cases[] = {
      {"held file", 0444, false, false, false, true},
      {"writable file", 0644, false, false, false, false},
      {"missing file", 0, false, false, false, false},
      {"held file, device output", 0444, false, true, false, false},
      {"held file, printer output", 0444, false, false, true, false},
      {"held folder", 0555, true, false, false, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string name = dir.File("book.imf");
    if (c.mode != 0) {
      if (c.is_directory) {
        ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
      } else {
        WriteFile(name, "x");
      }
      ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
    }
    EXPECT_EQ(ReleaseHeld(name, c.output_is_device, c.to_printer), c.released) << c.what;
    EXPECT_EQ(FileExists(name), c.mode != 0 && !c.released) << c.what;
    if (FileExists(name)) {
      EXPECT_EQ(ModeOf(name), c.mode) << c.what;
    }
  }
}

// --- Printer queues ---------------------------------------------------------------

/// Records every call; the call named in `refuse` fails with "spooler says no".
class RecordingPrintService final : public PrintService {
 public:
  bool SetTitle(std::string_view title, std::string& error) override {
    return Call("SetTitle(" + std::string(title) + ")", "SetTitle", error);
  }
  bool SetPrinterName(std::string_view name, std::string& error) override {
    return Call("SetPrinterName(" + std::string(name) + ")", "SetPrinterName", error);
  }
  void SetOutputFile(std::string_view path) override {
    calls.push_back("SetOutputFile(" + std::string(path) + ")");
  }
  void SetShowDistiller(bool show) override {
    calls.push_back("SetShowDistiller(" + std::to_string(show) + ")");
  }
  void SetShowAcrobat(bool show) override {
    calls.push_back("SetShowAcrobat(" + std::to_string(show) + ")");
  }
  bool AsksPdfName() const override { return asks_pdf_name; }
  void SetPdfFolder(std::string_view folder) override {
    calls.push_back("SetPdfFolder(" + std::string(folder) + ")");
  }
  void SetAskPdfName(bool ask) override {
    asks_pdf_name = ask;
    calls.push_back("SetAskPdfName(" + std::to_string(ask) + ")");
  }
  bool BeginDoc(std::string& error) override { return Call("BeginDoc", "BeginDoc", error); }
  // On refusal the whole chunk size is returned and error is set. Otherwise the bytes are kept and
  // 0 is returned.
  std::size_t Write(std::string_view bytes, std::string& error) override {
    calls.push_back("Write(" + std::to_string(bytes.size()) + ")");
    if (refuse == "Write") {
      error = "spooler says no";
      return bytes.size();
    }
    received.append(bytes);
    return 0;
  }
  void SetCancelDistill(bool cancel) override {
    calls.push_back("SetCancelDistill(" + std::to_string(cancel) + ")");
  }
  bool EndDoc(std::string& error) override { return Call("EndDoc", "EndDoc", error); }

  std::vector<std::string> calls;
  std::string received;
  bool asks_pdf_name = true;
  std::string refuse;

 private:
  // Records the call, then fails only if refuse names it.
  bool Call(std::string call, const char* name, std::string& error) {
    calls.push_back(std::move(call));
    if (refuse != name) return true;
    error = "spooler says no";
    return false;
  }
};

// SourcePath's folder, "/srv/templates", is what SetPdfFolder receives when the service asks for a
// PDF name.
OutputSettings PrinterSettings() {
  OutputSettings settings;
  settings.ToPrinter = true;
  settings.HoldPreview = true;
  settings.ShowDistiller = true;
  settings.ShowAcro = false;
  settings.DestinationText = "PDF Distiller";
  settings.SourcePath = "/srv/templates/book.IMP";
  return settings;
}

// The title is the output name and the printer is DestinationText. The PDF folder is set only when
// the service asks for a PDF name, and the asking is switched off right after BeginDoc. The writes
// follow the job bytes: 0x04 (1), start code (19), "job!" (4), end code (11), 0x04 (1). A run that
// did not succeed cancels distilling before EndDoc.
TEST(PrinterOutput, OpensAndClosesADocumentInTheServicesOrder) {
  const struct {
    bool asks_pdf_name;
    bool run_ok;
    std::vector<std::string> calls;
  } cases[] = {
      {true,
       true,
       {"SetTitle(/srv/out/book.imf)", "SetPrinterName(PDF Distiller)", "SetOutputFile()",
        "SetShowDistiller(1)", "SetShowAcrobat(0)", "SetPdfFolder(/srv/templates)", "BeginDoc",
        "SetAskPdfName(0)", "Write(1)", "Write(19)", "Write(4)", "Write(11)", "Write(1)",
        "EndDoc"}},
      {false,
       false,
       {"SetTitle(/srv/out/book.imf)", "SetPrinterName(PDF Distiller)", "SetOutputFile()",
        "SetShowDistiller(1)", "SetShowAcrobat(0)", "BeginDoc", "SetAskPdfName(0)", "Write(1)",
        "Write(19)", "Write(4)", "Write(11)", "Write(1)", "SetCancelDistill(1)", "EndDoc"}},
  };
  for (const auto& c : cases) {
    RecordingPrintService printer;
    printer.asks_pdf_name = c.asks_pdf_name;
    RecordingOperator op;
    const DeviceSnippets snippets = Snippets(true, true);
    OutputState state;
    state.OutputName = "/srv/out/book.imf";
    ASSERT_TRUE(OpenOutput(state, PrinterSettings(), OutputScope::Run, {op, snippets, &printer}));
    ASSERT_TRUE(state.Output->Write("job!"));
    ASSERT_TRUE(WriteJobEnd(*state.Output, snippets));
    std::string error;
    EXPECT_TRUE(CloseOutput(state, c.run_ok, error)) << error;
    EXPECT_TRUE(HoldOutput(state, PrinterSettings()));
    EXPECT_EQ(printer.calls, c.calls);
    EXPECT_EQ(printer.received, "\x04" + std::string(kJclBegin) + "job!" + kJclEnd + "\x04");
    EXPECT_TRUE(op.messages.empty());
  }
}

// A refusal at SetTitle, SetPrinterName or BeginDoc ends the calls there, with no EndDoc. The
// service's error text becomes the message, titled with [2] for section scope.
TEST(PrinterOutput, ARefusedStartIsToldAndBeginsNoDocument) {
  for (const char* refused : {"SetTitle", "SetPrinterName", "BeginDoc"}) {
    RecordingPrintService printer;
    printer.refuse = refused;
    RecordingOperator op;
    const DeviceSnippets snippets;
    OutputState state;
    state.OutputName = "/srv/out/book03.imf";
    EXPECT_FALSE(
        OpenOutput(state, PrinterSettings(), OutputScope::Section, {op, snippets, &printer}));
    EXPECT_FALSE(state.Output);
    EXPECT_EQ(printer.calls.back().rfind(refused, 0), 0u) << refused;
    for (const std::string& call : printer.calls) EXPECT_NE(call, "EndDoc") << refused;
    EXPECT_EQ(op.messages, (std::vector<Message>{{"spooler says no",
                                                  "Error [2] Creating OR Opening output device",
                                                  Icon::Error, Buttons::Ok}}));
  }
}

// After a refused write, ErrorText holds the service's text. CloseOutput fails with that same
// text, cancels distilling and then ends the document.
TEST(PrinterOutput, AFailedWriteCancelsTheDocument) {
  RecordingPrintService printer;
  RecordingOperator op;
  const DeviceSnippets snippets;
  OutputState state;
  state.OutputName = "book.imf";
  ASSERT_TRUE(OpenOutput(state, PrinterSettings(), OutputScope::Run, {op, snippets, &printer}));
  printer.refuse = "Write";
  EXPECT_FALSE(state.Output->Write("job"));
  EXPECT_EQ(state.Output->ErrorText(), "spooler says no");
  std::string error;
  EXPECT_FALSE(CloseOutput(state, true, error));
  EXPECT_EQ(error, "spooler says no");
  const std::vector<std::string> tail(printer.calls.end() - 2, printer.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"SetCancelDistill(1)", "EndDoc"}));
}

// When an OutputState with an open document goes out of scope, distilling is cancelled and the
// document is ended.
TEST(PrinterOutput, ADocumentLeftOpenIsDiscarded) {
  RecordingPrintService printer;
  RecordingOperator op;
  const DeviceSnippets snippets;
  {
    OutputState state;
    state.OutputName = "book.imf";
    ASSERT_TRUE(OpenOutput(state, PrinterSettings(), OutputScope::Run, {op, snippets, &printer}));
  }
  const std::vector<std::string> tail(printer.calls.end() - 2, printer.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"SetCancelDistill(1)", "EndDoc"}));
}

// With no Output open, CloseOutput succeeds whatever the run result and leaves error empty.
TEST(CloseOutput, WithNothingOpenIsNothingToDo) {
  OutputState state;
  std::string error;
  EXPECT_TRUE(CloseOutput(state, false, error));
  EXPECT_TRUE(error.empty());
}

}  // namespace
}  // namespace folvane
