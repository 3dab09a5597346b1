#include "engine/imposition_run.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/paths.h"
#include "core/text.h"
#include "core/token_reader.h"
#include "engine/body_reader.h"
#include "engine/merge.h"
#include "engine/plate_colours.h"

namespace folvane {
namespace {

bool BeginsWith(std::string_view token, char c) { return !token.empty() && token.front() == c; }

/// The caption of a plain message window: the program's title.
constexpr const char* kPlainMessageTitle = "Folvane";

/// The run window as the run sees it: log lines only while Interactive, and an
/// abort request logged once.
class RunView final : public RunWindow {
 public:
  RunView(RunWindow& window, const RunState& state) : window_(window), state_(state) {}
  void Log(std::string_view line) override {
    if (state_.Interactive) window_.Log(line);
  }
  void ShowSource(std::string_view text) override { window_.ShowSource(text); }
  void ShowDestination(std::string_view text) override { window_.ShowDestination(text); }
  void SetProgress(long long minimum, long long maximum, long long position) override {
    window_.SetProgress(minimum, maximum, position);
  }
  void ShowPageValues(const PageValues& values) override { window_.ShowPageValues(values); }
  bool Pump() override {
    if (!window_.Pump()) return aborted_;
    if (!aborted_) Log("USER ABORTED!");
    aborted_ = true;
    return true;
  }
  bool aborted() const { return aborted_; }

 private:
  RunWindow& window_;
  const RunState& state_;
  bool aborted_ = false;
};

/// An open page file, closed when it goes.
class SourceFile {
 public:
  SourceFile() = default;
  ~SourceFile() { Close(); }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  bool Open(const std::string& path) {
    Close();
    // Without waiting: a FIFO named as a page would otherwise hold the run until
    // something writes to it.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    return fd_ >= 0;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

class Run {
 public:
  Run(RunRecords& records, RunServices& services)
      : s_(records.Settings),
        app_(records.App),
        state_(records.State),
        sections_(records.Table),
        services_(services),
        view_(services.Window, records.State) {}

  bool Go();

 private:
  void Log(std::string_view line) { view_.Log(line); }
  void Tell(std::string text, std::string title, Icon icon, Buttons buttons = Buttons::Ok) {
    services_.Op.Tell({std::move(text), std::move(title), icon, buttons});
  }
  /// Ends a failed run: the output is closed (a printer document discarded) and,
  /// after a failed page copy, held when asked.
  bool Fail(bool hold = false);
  bool OpenOutputNow(OutputScope scope);
  bool Emit(std::string_view text);
  bool EndOutput();
  bool ImposeSection(TokenReader& in, BodyReader& body, int index);
  bool ImposeItem(const Section& section);
  OutputSettings OutputOptions() const;

  JobSettings& s_;
  const AppValues& app_;
  RunState& state_;
  Sections& sections_;
  RunServices& services_;
  RunView view_;
  OutputState output_;
  MergeBuffers buffers_;
  std::string template_folder_;
  bool write_failed_ = false;
};

OutputSettings Run::OutputOptions() const {
  OutputSettings o;
  o.ToPrinter = state_.ToPrinter;
  o.DirectToLpt = s_.DirectToLpt;
  o.HoldPreview = s_.HoldPreview;
  o.ShowDistiller = s_.ShowDistiller;
  o.ShowAcro = s_.ShowAcro;
  o.DestinationText = s_.DestinationText;
  o.SourcePath = s_.SourcePath;
  o.PortFolder = services_.PortFolder;
  return o;
}

bool Run::OpenOutputNow(OutputScope scope) {
  output_.OutputName = state_.OutputName;
  const OutputServices services{services_.Op, services_.Snippets, services_.Printer};
  const bool opened = OpenOutput(output_, OutputOptions(), scope, services);
  state_.OutputIsDevice = output_.OutputIsDevice;
  return opened;
}

bool Run::Emit(std::string_view text) {
  if (output_.Output && output_.Output->Write(text)) return true;
  if (!write_failed_ && output_.Output) services_.Op.Tell(WriteFailureMessage(*output_.Output));
  write_failed_ = true;
  state_.RunOk = false;
  return false;
}

bool Run::EndOutput() {
  if (!output_.Output) return true;
  if (!WriteJobEnd(*output_.Output, services_.Snippets)) return Emit("");
  std::string error;
  if (!CloseOutput(output_, true, error)) {
    Tell(output_.OutputName + "\n" + error, kWriteOutputTitle, Icon::Error);
    write_failed_ = true;
    state_.RunOk = false;
    return false;
  }
  HoldOutput(output_, OutputOptions());
  return true;
}

bool Run::Fail(bool hold) {
  state_.RunOk = false;
  std::string error;
  CloseOutput(output_, false, error);
  if (hold) HoldOutput(output_, OutputOptions());
  return false;
}

bool Run::Go() {
  // 1. A fresh run.
  state_.QuitRequested = false;
  state_.ColumnOpen = false;
  state_.PageNumber = 0;
  state_.SheetOpen = false;
  state_.HasScale = false;
  state_.SignatureTitle.clear();
  state_.Item.ScaleX = state_.Item.ScaleY = 100.0;
  state_.PlateMode = s_.PlateSelection > 0;
  if (services_.Printer) services_.Printer->SetAskPdfName(true);

  // 2 to 4. The names of the Template and of the output.
  view_.ShowSource(s_.SourcePath);
  const OutputNames names = FormOutputNames(s_);
  state_.TemplateName = names.TemplateName;
  state_.OutputFolder = names.Folder;
  state_.OutputExtension = names.Extension;
  state_.OutputName = names.RunOutput();
  view_.ShowDestination(state_.OutputName);
  if (s_.DirectToLpt) {
    state_.OutputName = Format("LPT%d", s_.LptPort);
    Log(Format("PRINTER OUTPUT VIA %s", state_.OutputName.c_str()));
  }
  // 5. Line mode exactly when OPI comments are to be corrected.
  s_.BlockMode = !s_.OpiCheck;

  // 6 to 8. The Template.
  s_.SourcePath = FindWithExtension(s_.SourcePath, ".IMP");
  view_.ShowSource(s_.SourcePath);
  if (!FileExists(s_.SourcePath) || IsDirectory(s_.SourcePath) || IsHeld(s_.SourcePath)) {
    Tell("Filename NOT FOUND: ABORTING", s_.SourcePath, Icon::Error);
    state_.RunOk = false;
    return false;
  }
  std::optional<TokenReader> opened = TokenReader::Open(s_.SourcePath);
  if (!opened) {
    // Nothing could be imposed: the run ends here rather than reporting an empty job.
    Tell(s_.SourcePath, "Error Opening hFile3", Icon::None, Buttons::OkCancel);
    state_.RunOk = false;
    return false;
  }
  TokenReader& in = *opened;
  template_folder_ = DirectoryPart(s_.SourcePath);
  BodyReader body(in, state_, view_);

  // 9 and 10.
  state_.SignatureTitle = Format("%s.imp ", state_.TemplateName.c_str());
  if (!s_.SeparateFiles && !OpenOutputNow(OutputScope::Run)) return Fail();

  // 11. The header lines and the first section and sheet line.
  std::string token;
  std::string line;
  body.ReadVersion(token);
  while (BeginsWith(token, '/')) {
    state_.HasScale = true;
    in.ReadLineRest(line);
    in.ReadToken(token);
  }
  if (BeginsWith(token, '%')) {
    in.ReadLineRest(line);
    state_.SignatureTitle = state_.TemplateName + ".imp " + line;
    in.ReadToken(token);
  }
  body.ReadSheetLine(token);

  // 12. The sections to impose.
  state_.SectionEnd = false;
  state_.RunOk = true;
  if (!ParseProcessQueue(s_.ProcessQueue, s_.AllProcess, state_.SectionCount, sections_, view_)) {
    Tell(Format("Check pages in selection queue: %s", s_.ProcessQueue.c_str()),
         "Page Selection ERROR", Icon::Error);
    return Fail();
  }

  // 13. Section by section.
  for (state_.SectionIndex = 0; state_.SectionIndex < state_.SectionCount; ++state_.SectionIndex) {
    if (!ImposeSection(in, body, state_.SectionIndex)) return false;
  }

  // 14. The end of the job.
  if (state_.SheetOpen && !Emit("showpage\r\n\r\n")) return Fail();
  state_.SheetOpen = false;
  // With separate files an output is still open when the last section did not end
  // with its closing item; it gets its job end and is closed like the others.
  if (output_.Output && !EndOutput()) return Fail();

  // 15.
  Log("IMPOSITION COMPLETED SUCCESSFULLY!");
  Tell("COMPLETED IMPOSITION", s_.SourcePath, Icon::Information);
  state_.RunOk = true;
  return true;
}

bool Run::ImposeSection(TokenReader& in, BodyReader& body, int index) {
  Section& section = sections_.At(static_cast<std::size_t>(index));
  // A version 4 body has one sheet line, at its top: every section is measured
  // there. The items are read from where the section begins.
  body.ComputeImpositionDepth(state_.TemplateVersion == 4 ? 0 : section.Offset);

  in.Seek(section.Offset);
  std::string token;
  std::string line;
  in.ReadToken(token);
  if (BeginsWith(token, '%')) {
    in.ReadLineRest(line);
    state_.SignatureTitle = state_.TemplateName + ".imp " + line;
    Log(line);
  } else {
    // No section line (the first section of a body that has none): what was read
    // is the sheet line's first value, or the first item's.
    in.Seek(section.Offset);
  }
  if (state_.TemplateVersion != 4 || index == 0) {
    in.ReadToken(token);
    body.ReadSheetLine(token);
  }
  state_.PageNumber = section.FirstPage;
  state_.SectionEnd = false;
  state_.SheetOpen = false;
  if (!section.Selected) return true;

  while (!in.AtEnd() && !state_.SectionEnd) {
    if (s_.SeparateFiles && !state_.SheetOpen && !output_.Output) {
      if (!s_.DirectToLpt) {
        state_.OutputName = OutputNames{state_.OutputFolder, state_.TemplateName,
                                        state_.OutputExtension}
                                .SectionOutput(index + 1);
        view_.ShowDestination(state_.OutputName);
      }
      if (!OpenOutputNow(OutputScope::Section)) return Fail();
    }
    Log(std::string(90, '-'));
    if (!body.ReadPageRecord()) break;  // the Template ends here
    if (!ImposeItem(section)) return false;
  }
  return true;
}

bool Run::ImposeItem(const Section& section) {
  const TemplateItem& item = state_.Item;
  view_.ShowPageValues({state_.ImpositionDepth, state_.PageNumber, item.fwidth, item.fdepth,
                        item.xloc, item.yloc, item.angle, item.tswidth, item.tewidth,
                        state_.PageFile});
  // 4 to 6. The page file.
  state_.PageFileName = NamePart(state_.PageFile);
  std::string page = ResolvePageFile(state_.PageFile, s_.SourcePath);
  bool special = EqualsIgnoreCase(state_.PageFileName, "MT") ||
                 EqualsIgnoreCase(state_.PageFileName, "BLANK");
  if (!s_.ColourBarName.empty() && EqualsIgnoreCase(state_.PageFileName, s_.ColourBarName)) {
    if (s_.PlateColours.empty()) {
      // A colour bar path without a folder is the install directory's.
      page = s_.ColourBarPath.empty() || s_.ColourBarPath.front() == '/'
                 ? s_.ColourBarPath
                 : app_.InstallDir + "/" + s_.ColourBarPath;
    } else {
      state_.PageFileName = std::string(kPlateColourName);
      special = true;
    }
  }
  state_.PageFile = page;
  SourceFile source;
  if (!special && !s_.TestTemplate) {
    // A file this user may not read is not found; so is a folder, which opens for
    // reading but holds no page.
    if (!FileExists(page) || IsDirectory(page) || ::access(page.c_str(), R_OK) != 0) {
      Tell("ERROR MERGING - File Not Found!", page, Icon::Error);
      return Fail();
    }
    if (!source.Open(page)) {
      Tell("Error Opening file: " + page, kPlainMessageTitle, Icon::None);
      return Fail();
    }
  } else if (!special && !IsDirectory(page)) {
    source.Open(page);  // in test mode a page that cannot be opened gets its label
  }

  // 7 to 9.
  state_.RunOk = true;
  if (!s_.PlateColours.empty()) s_.BlackAngle = section.Angle;
  Log(Format("Postscript Resource Loading Page: %d", state_.PageNumber));
  const MergeContext merge{*output_.Output, view_, services_.Op, state_.RunOk, &buffers_};
  for (const std::string& include : IncludeFilesBeforePage(s_)) {
    if (!CopyIncludeFile(merge, app_.InstallDir, include)) return Fail(true);
  }

  // 10 to 12. The page between its setup and trailer.
  const std::string colour_bar = PlateColourBarResource();
  const PageSetupContext context{app_.ProgramVersion, services_.Clock, section.Colour, colour_bar};
  if (!Emit(PageSetupText(state_, s_, services_.Snippets, context))) return Fail();
  const PageMergeOptions options{s_.BlockMode, s_.TestTemplate, s_.ColourBarName};
  const bool copied = CopyPage(merge, options, state_.PageFileName, source.fd(), [&] {
    return Emit(DrawPlateColour(s_, section.Colour));
  });
  if (!copied || view_.aborted()) return Fail(true);
  if (!Emit(PageTrailerText(state_))) return Fail();
  Log(Format("Finalised Resource file Page: %d", state_.PageNumber));
  source.Close();

  // 13. The sheet's last item.
  if (state_.SectionEnd) {
    if (!Emit("showpage\r\n\r\n")) return Fail();
    state_.SheetOpen = false;
    state_.ColumnOpen = false;
    if (s_.SeparateFiles && !EndOutput()) return Fail();
  }
  // Between items too, so an abort is seen where no page is copied.
  if (view_.Pump()) {
    state_.RunOk = false;
    return Fail(true);
  }
  return true;
}

}  // namespace

std::string OutputNames::SectionOutput(int number) const {
  return Format("%s%s%02d%s", Folder.c_str(), TemplateName.c_str(), number, Extension.c_str());
}

OutputNames FormOutputNames(const JobSettings& settings) {
  OutputNames names;
  const std::string folder = DirectoryPart(settings.DestinationPath);
  names.Folder = folder.empty() ? "" : (folder == "/" ? folder : folder + "/");
  const std::string name = NamePart(settings.SourcePath);
  names.TemplateName = name.substr(0, name.size() - ExtensionOf(name).size());
  names.Extension = settings.ProofMode ? ".prf" : ".imf";
  return names;
}

bool RunImposition(RunRecords& records, RunServices& services) {
  Run run(records, services);
  return run.Go();
}

}  // namespace folvane
