// folvane-cli impose: imposes a Template's pages into PostScript jobs, standing in
// for the job setup dialog: the settings file gives the defaults, the options
// change them, the pre-run questions are asked, and the run writes the job.
#include <unistd.h>

#include <iostream>
#include <set>

#include "cli/context.h"
#include "cli/device_options.h"
#include "core/paths.h"
#include "core/text.h"
#include "engine/imposition_run.h"
#include "engine/plate_colours.h"
#include "output/cups_spooler.h"
#include "output/impose_checks.h"
#include "output/ppd_reader.h"
#include "output/raw_printer.h"
#include "publications/page_colour_reader.h"

namespace folvane::cli {
namespace {

// Zero or empty values, and unset optionals, mean "not given", so the settings file's value is
// kept; lpt, plate and preset use 0 that way.
struct ImposeOptions {
  std::string file;
  std::string dest;
  std::string sections;
  bool separate = false;
  bool single = false;
  std::string proof;
  bool test = false, mirror = false, negative = false, separations = false, opi = false;
  bool auto_rotate = false, hold = false, no_plate_corners = false, no_plate_id = false;
  int lpt = 0;
  std::optional<double> screen, angle, bleed;
  std::string film;
  int plate = 0;
  std::string custom_plate;
  std::optional<int> colour_position, colour_total;
  bool yes = false, log = false, quiet = false;
  // The destination's device.
  std::string printer;
  std::string ppd;
  std::vector<std::string> selects;
  int preset = 0;
  std::string pdf;
  bool show_distiller = false, open_pdf = false;
};

/// The "Select PDF Directory" dialog of the command line: --pdf names the PDF (or
/// the folder it goes to); without it the dialog is cancelled, so the PDF goes to
/// the Template's folder.
class PdfOption final : public SaveDialog {
 public:
  explicit PdfOption(std::string path) : path_(std::move(path)) {}
  // An empty --pdf answers as a cancelled dialog. A folder gets the request's file name added, and
  // any other path is used as the file itself. Example: --pdf out with out a folder and file name
  // "job.pdf" gives "out/job.pdf".
  bool Ask(const SaveDialogRequest& request, std::string& path) override {
    if (path_.empty()) return false;
    path = IsDirectory(path_) ? path_ + "/" + request.file_name : path_;
    return true;
  }

 private:
  std::string path_;
};

/// The run window of the command line: the log on stdout with --log, a progress
/// bar on stderr when it is a terminal, and Ctrl-C as the Abort button.
class ConsoleRunWindow final : public RunWindow {
 public:
  // Whether stderr is a terminal is decided once, at construction.
  explicit ConsoleRunWindow(bool log) : log_(log), terminal_(::isatty(STDERR_FILENO) != 0) {}
  ~ConsoleRunWindow() override {
    if (drawn_) std::cerr << "\n";
  }
  void Log(std::string_view line) override {
    if (log_) std::cout << line << "\n";
  }
  void ShowSource(std::string_view) override {}
  void ShowDestination(std::string_view destination) override {
    // Destinations are recorded in run order and may repeat; RunImpose drops duplicates when
    // listing them.
    destinations.emplace_back(destination);
  }
  // With --log no bar is drawn, which leaves the terminal to the log lines.
  void SetProgress(long long, long long maximum, long long position) override {
    if (!terminal_ || log_) return;
    const int percent = maximum > 0 ? static_cast<int>(std::min(100LL, position * 100 / maximum)) : 0;
    // The bar is redrawn only when the percent or the page shown changes; page_ comes from
    // ShowPageValues. Example: position 3 of 12 gives 25% and 7 '#'.
    if (percent == percent_ && page_ == shown_page_) return;
    percent_ = percent;
    shown_page_ = page_;
    std::cerr << Format("\r[%-30s] %3d%% page %d", std::string(percent * 30 / 100, '#').c_str(),
                        percent, page_)
              << std::flush;
    drawn_ = true;
  }
  void ShowPageValues(const PageValues& values) override { page_ = values.PageNumber; }
  bool Pump() override { return Interrupted(); }

  std::vector<std::string> destinations;

 private:
  bool log_;
  bool terminal_;
  bool drawn_ = false;
  int percent_ = -1;
  int page_ = 0;
  int shown_page_ = -1;
};

/// Messages of the run on stderr; with --quiet only the errors and questions.
class QuietOperator final : public Operator {
 public:
  QuietOperator(ConsoleOperator& inner, bool quiet) : inner_(inner), quiet_(quiet) {}
  // Only Information messages are silenced, and they are answered OK. Questions and errors still
  // reach the ConsoleOperator, so its declined() stays accurate.
  Answer Ask(const Message& m) override {
    if (quiet_ && m.icon == Icon::Information) return Answer::Ok;
    return inner_.Ask(m);
  }

 private:
  ConsoleOperator& inner_;
  bool quiet_;
};

// Parses comma-separated whole numbers; values is cleared first and may hold part of the list on
// failure. stoi skips leading blanks, so "3, 4" is accepted, but a trailing blank, an empty part
// (as in "", "1,,2" or "1,") or an out-of-range number is refused.
bool SplitInts(const std::string& text, std::vector<int>& values) {
  values.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    std::size_t used = 0;
    try {
      values.push_back(std::stoi(part, &used));
    } catch (...) {
      return false;
    }
    if (used != part.size()) return false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// Accepts a name in any case or its digit: top 0, right 1, bottom 2, left 3; anything else gives
// -1.
int EdgeNumber(const std::string& text) {
  static const char* const kNames[] = {"top", "right", "bottom", "left"};
  for (int i = 0; i < 4; ++i)
    if (EqualsIgnoreCase(text, kNames[i]) || text == std::to_string(i)) return i;
  return -1;
}

/// The working values of the output size, as job setup takes them from the
/// settings when a size is chosen.
void TakeSizeValues(JobSettings& s) {
  // PlateSelection 0 means film; any other value takes the plate's grip and setter size and also
  // its grip edge, which film leaves alone.
  if (s.PlateSelection == 0) {
    s.BorderOrGrip = s.FilmBorder;
    s.SetterWidth = s.FilmSetterW;
    s.SetterDepth = s.FilmSetterD;
  } else {
    s.BorderOrGrip = s.PlateGrip;
    s.SetterWidth = s.PlateSetterW;
    s.SetterDepth = s.PlateSetterD;
    s.CustomGripEdge = s.PlateGripEdge;
  }
}

/// Applies the options; false with a message for a bad one. `to_printer` tells
/// whether the destination is a printer queue.
bool ApplyOptions(const ImposeOptions& o, JobSettings& s, bool& to_printer, std::string& error) {
  s.SourcePath = o.file;
  to_printer = false;
  // Each given destination option adds 1, so more than one is refused.
  if ((!o.dest.empty()) + (!o.printer.empty()) + (o.preset != 0) > 1) {
    error = "choose one of --dest, --printer and --preset";
    return false;
  }
  if (o.preset != 0) {
    if (o.preset < 1 || o.preset > PpdReader::kNoPreset) {
      error = "--preset takes a destination preset from 1 to 12";
      return false;
    }
    // As the preset's button in job setup: a queue, or a folder for output.imf.
    const DestinationPreset& preset = s.DestinationPresets[static_cast<std::size_t>(o.preset - 1)];
    if (preset.Target.empty()) {
      error = Format("destination preset %d has no destination", o.preset);
      return false;
    }
    to_printer = preset.IsPrinter;
    // A printer preset names its queue; a folder preset gets "output.imf" added to it.
    s.DestinationPath = preset.IsPrinter ? preset.Target : preset.Target + "/output.imf";
  } else if (!o.printer.empty()) {
    to_printer = true;
    s.DestinationPath = o.printer;
  } else if (o.dest.empty()) {
    // Without --dest the output goes to the Template's folder, or "." when the path has none,
    // under NamePart of the Template.
    const std::string folder = DirectoryPart(o.file);
    s.DestinationPath = (folder.empty() ? std::string(".") : folder) + "/" + NamePart(o.file);
  } else if (IsDirectory(o.dest) || IsCharacterDevice(o.dest)) {
    s.DestinationPath = o.dest + "/" + NamePart(o.file);
  } else {
    s.DestinationPath = o.dest;
  }
  s.DestinationText = s.DestinationPath;
  // The --sections text is handed on unchecked; an empty one means all sections.
  if (!o.sections.empty()) {
    s.AllProcess = false;
    s.ProcessQueue = o.sections;
  } else {
    s.AllProcess = true;
  }
  if (!o.proof.empty()) {
    s.ProofMode = true;
    if (EqualsIgnoreCase(o.proof, "a4")) {
      s.ProofSize = 0;
    } else if (EqualsIgnoreCase(o.proof, "a3")) {
      s.ProofSize = 1;
    } else {
      error = "--proof takes a4 or a3, not \"" + o.proof + "\"";
      return false;
    }
  }
  // These flags can only switch settings on, or off for --separations and the --no- flags; flags
  // not given keep the settings file's values. CompCheck is set again in RunImpose.
  if (o.test) s.TestTemplate = true;
  if (o.mirror) s.MirrorPrint = true;
  if (o.negative) s.NegativePrint = true;
  if (o.separations) s.CompCheck = false;
  if (o.opi) s.OpiCheck = true;
  if (o.auto_rotate) s.AutoRotate = true;
  if (o.hold) s.HoldPreview = true;
  if (o.lpt != 0) {
    if (o.lpt < 1 || o.lpt > 8) {
      error = "--lpt takes a port number from 1 to 8";
      return false;
    }
    s.DirectToLpt = true;
    s.LptPort = o.lpt;
  }
  if (o.screen) s.ScreenRuling = *o.screen;
  if (o.angle) s.BlackAngle = *o.angle;
  if (o.bleed) s.MaxCrop = *o.bleed;
  if (o.no_plate_corners) s.PlateCorners = false;
  if (o.no_plate_id) s.PlateId = false;
  if (o.colour_position) s.ColourPosition = *o.colour_position;
  if (o.colour_total) s.ColourTotal = *o.colour_total;

  // Each given size option adds 1; more than one is refused.
  const int sizes = (!o.film.empty()) + (o.plate != 0) + (!o.custom_plate.empty());
  if (sizes > 1) {
    error = "choose one of --film, --plate and --custom-plate";
    return false;
  }
  // Takes the working values for the settings' current size first, so they are set even when no
  // size option is given.
  TakeSizeValues(s);
  std::vector<int> v;
  if (!o.film.empty()) {
    if (!SplitInts(o.film, v) || (v.size() != 1 && v.size() != 3)) {
      error = "--film takes BORDER or BORDER,SETTER_W,SETTER_D (whole numbers)";
      return false;
    }
    // Film: take the film values, then override the border, and the setter size too when three
    // numbers are given; two numbers are refused.
    s.PlateSelection = 0;
    TakeSizeValues(s);
    s.BorderOrGrip = v[0];
    if (v.size() == 3) {
      s.SetterWidth = v[1];
      s.SetterDepth = v[2];
    }
  } else if (o.plate != 0) {
    // --plate N must name one of the settings' predefined plates.
    if (o.plate < 1 || o.plate > static_cast<int>(s.Plates.size())) {
      error = Format("--plate %d: the settings file has %zu predefined plates", o.plate,
                     s.Plates.size());
      return false;
    }
    // PlateSelection 0 is film and 1 a custom plate, so predefined plate N is stored as N + 1:
    // --plate 2 gives 3.
    s.PlateSelection = o.plate + 1;
    TakeSizeValues(s);
  } else if (!o.custom_plate.empty()) {
    // The edge is read after the last comma and the three numbers before it: "10,500,400,left"
    // gives grip 10, width 500, depth 400 and edge 3. A text without a comma is refused.
    const auto last = o.custom_plate.rfind(',');
    const int edge = last == std::string::npos ? -1 : EdgeNumber(o.custom_plate.substr(last + 1));
    if (edge < 0 || !SplitInts(o.custom_plate.substr(0, last), v) || v.size() != 3) {
      error = "--custom-plate takes GRIP,WIDTH,DEPTH,EDGE (millimetres; EDGE top, right, bottom "
              "or left)";
      return false;
    }
    s.PlateSelection = 1;
    s.BorderOrGrip = v[0];
    s.SetterWidth = v[1];
    s.SetterDepth = v[2];
    s.CustomGripEdge = edge;
  }
  return true;
}

// Order matters: settings, options and plate check, then the PPD and selections, then the colour
// index, then the pre-run checks, and only then the run.
void RunImpose(const ImposeOptions& o, Context& context) {
  // Installed first, so Ctrl-C at any stage sets the flag read by the progress and run window.
  InstallInterruptHandler();
  context.op.set_assume_yes(o.yes);
  if (!context.LoadSettings()) {
    context.exit_status = kExitUsage;
    return;
  }
  JobSettings& s = context.settings;
  // What job setup sets when it is shown: the black angle.
  s.BlackAngle = 45.0;
  std::string error;
  bool to_printer = false;
  if (!ApplyOptions(o, s, to_printer, error) || !CheckPlateSelection(s, error)) {
    std::cerr << "folvane-cli impose: " << error << "\n";
    context.exit_status = kExitUsage;
    return;
  }
  if (o.show_distiller) s.ShowDistiller = true;
  if (o.open_pdf) s.ShowAcro = true;

  // The destination's PPD: the one named, else the preset's (the current
  // destination's without a preset), with its saved choices.
  PpdReader ppd(s.DestinationPresets);
  std::string ppd_label;
  // The 0-based preset index, or kNoPreset without --preset.
  const int preset = o.preset != 0 ? o.preset - 1 : PpdReader::kNoPreset;
  bool ppd_read = true;
  // --ppd reads that file directly and takes its NickName as the label. Otherwise BindPresetPpd
  // looks up the preset's PPD under the install directory and fills the label. The label is handed
  // to CheckPpdSelected further on.
  if (!o.ppd.empty()) {
    ppd.SetCurrentPreset(preset);
    ppd.FName = o.ppd;
    ppd_read = ppd.LoadPpd(error);
    ppd_label = ppd.Snippets().NickName;
  } else {
    ppd_read = BindPresetPpd(ppd, s, context.app.InstallDir, preset, ppd_label, error);
  }
  // Warnings are printed before checking whether the PPD was read.
  for (const std::string& warning : ppd.Warnings()) std::cerr << "folvane-cli impose: " << warning << "\n";
  if (!ppd_read) {
    std::cerr << "folvane-cli impose: " << error << "\n";
    context.exit_status = kExitFailed;
    return;
  }
  if (!ApplySelections(ppd, o.selects, error)) {
    std::cerr << "folvane-cli impose: " << error << "\n";
    context.exit_status = kExitUsage;
    return;
  }
  // Composite screening unless the device knows only PostScript level 1.
  s.CompCheck = !o.separations && ppd.LanguageLevel() != 1;

  // Run messages pass through the quiet filter, while answers and declines stay recorded in
  // context.op.
  QuietOperator op(context.op, o.quiet);
  RunState state;
  state.Interactive = true;
  Sections sections;
  NullRunLog quiet_log;
  ConsoleProgress progress;
  {
    PlateColourContext colours{s, state, sections, op, quiet_log, progress};
    PageIndexer indexer;
    IndexerColourReader reader(indexer, progress);
    std::string path = s.SourcePath;
    if (!IndexColours(path, colours, reader)) {
      context.exit_status = kExitFailed;
      return;
    }
    s.SourcePath = path;
  }
  // Without --separate or --single, one file per section is chosen when the Template has no plate
  // colours. The value is kept in `separate` because the checks below may change SeparateFiles.
  if (!o.separate && !o.single) s.SeparateFiles = s.PlateColours.empty();
  if (o.separate) s.SeparateFiles = true;
  if (o.single) s.SeparateFiles = false;
  const bool separate = s.SeparateFiles;
  if (!CheckPpdSelected(ppd_label, op)) {
    context.exit_status = kExitFailed;
    return;
  }
  // Exit 3 when any question was answered No or Cancel, else 1.
  if (!ImposeChecks(s, sections, state.SectionCount, op)) {
    context.exit_status = context.op.declined() ? kExitDeclined : kExitFailed;
    return;
  }
  // After the checks, an explicit --separate or --single puts back the value chosen above.
  if (o.separate || o.single) s.SeparateFiles = separate;  // the option wins

  ConsoleRunWindow window(o.log);
  CupsSpooler spooler;
  PdfOption pdf_name(o.pdf);
  SystemProgramRunner runner;
  // The raw printer is handed to the run only when the destination is a printer queue.
  RawPrinter printer(spooler, pdf_name, runner);
  printer.SetLog(&window);
  state.ToPrinter = to_printer;
  RunServices services{op, window, ppd.Snippets()};
  if (to_printer) services.Printer = &printer;
  RunRecords records{s, context.app, state, sections};
  const bool done = RunImposition(records, services);
  // Checked before the run's result, so a run stopped by Ctrl-C exits 130 whatever it returned.
  if (Interrupted()) {
    context.exit_status = kExitInterrupted;
    return;
  }
  if (!done) {
    context.exit_status = kExitFailed;
    return;
  }
  // For a queue, the deliveries are listed; otherwise each destination is listed once, and only
  // when it exists as a file that is not a character device.
  if (!o.quiet && to_printer) {
    for (const std::string& delivered : printer.TakeDelivered()) std::cout << delivered << "\n";
  } else if (!o.quiet) {
    std::set<std::string> shown;
    for (const std::string& name : window.destinations) {
      if (shown.insert(name).second && FileExists(name) && !IsCharacterDevice(name))
        std::cout << name << "\n";
    }
  }
}

}  // namespace

// The options sit in a shared_ptr held by the callback, so CLI11 fills them while parsing and
// RunImpose reads them afterwards.
void AddImposeCommand(CLI::App& app, Context& context) {
  auto o = std::make_shared<ImposeOptions>();
  CLI::App* cmd = app.add_subcommand(
      "impose", "Impose a Template's pages into PostScript jobs (.imf, proofs .prf)");
  cmd->add_option("TEMPLATE", o->file, "The Template (.imp)")->required();
  cmd->add_option("--dest", o->dest,
                  "Output folder (or a file whose folder is used); default: the Template's folder");
  cmd->add_option("--sections", o->sections, "Sections to impose, e.g. 1-3,5 (default: all)");
  cmd->add_flag("--separate", o->separate, "One output file per section, NAME01.imf ...");
  cmd->add_flag("--single", o->single, "All sections in one output file");
  cmd->add_option("--proof", o->proof, "Proof onto an A4 or A3 page: a4|a3 (extension .prf)");
  cmd->add_flag("--test", o->test, "Test mode: every page prints its file name");
  cmd->add_flag("--mirror", o->mirror, "Mirror the output (the PPD's code)");
  cmd->add_flag("--negative", o->negative, "Negative output (the PPD's code)");
  cmd->add_flag("--separations", o->separations,
                "Separations: one screen per sheet at the section's plate colour angle");
  cmd->add_flag("--opi", o->opi, "Copy pages line by line and correct OPI comments");
  cmd->add_flag("--auto-rotate", o->auto_rotate, "Put the auto-rotate code in front of every page");
  cmd->add_flag("--hold", o->hold, "Hold for preview: make the finished files read-only");
  cmd->add_option("--lpt", o->lpt, "Send the job to parallel port N (1-8)");
  cmd->add_option("--screen", o->screen, "Screen ruling, lines per inch");
  cmd->add_option("--angle", o->angle, "Screen angle of black, degrees (asks unless 45)");
  cmd->add_option("--bleed", o->bleed, "Maximum bleed, millimetres (asks unless 3)");
  cmd->add_option("--film", o->film, "Film output: BORDER[,SETTER_W,SETTER_D] (mm, points)");
  cmd->add_option("--plate", o->plate, "The Nth predefined plate of the settings file");
  cmd->add_option("--custom-plate", o->custom_plate,
                  "Custom plate GRIP,WIDTH,DEPTH,EDGE (mm; EDGE top|right|bottom|left)");
  cmd->add_flag("--no-plate-corners", o->no_plate_corners, "No plate corner marks");
  cmd->add_flag("--no-plate-id", o->no_plate_id, "No plate identification line");
  cmd->add_option("--colour-position", o->colour_position,
                  "With one plate colour: its place in the colour bar");
  cmd->add_option("--colour-total", o->colour_total,
                  "With one plate colour: the number of colours in the colour bar");
  cmd->add_option("--printer", o->printer,
                  "Send the job to this CUPS queue as raw PostScript (a distilling queue makes "
                  "a PDF)");
  cmd->add_option("--preset", o->preset,
                  "Destination preset N (1-12) of the settings file: its folder or queue, with "
                  "its PPD and saved choices");
  cmd->add_option("--ppd", o->ppd,
                  "The destination's PPD (default: the preset's, or the current destination's "
                  "of the settings file)");
  cmd->add_option("--select", o->selects,
                  "Choose a PPD option: GROUP=OPTION (see folvane-cli ppd); may be repeated");
  cmd->add_option("--pdf", o->pdf,
                  "For a distilling queue: the PDF to write, or its folder (default: the "
                  "Template's folder)");
  cmd->add_flag("--show-distiller", o->show_distiller,
                "Put Ghostscript's messages while distilling in the run log (see --log)");
  cmd->add_flag("--open-pdf", o->open_pdf, "Open the distilled PDF with xdg-open");
  cmd->add_flag("--yes", o->yes, "Answer Yes to every question");
  cmd->add_flag("--log", o->log, "Print the run log");
  cmd->add_flag("--quiet", o->quiet, "Print only errors");
  cmd->footer(
      "Without a PPD for the destination the job is refused (\"No PPD selected - Cannot "
      "continue!\"). For a printer queue the jobs sent are printed as QUEUE-ID, for a "
      "distilling queue the PDFs written.\n"
      "Exit status: 0 the job is complete; 1 the run failed; 2 bad arguments or settings; 3 a "
      "question was answered No; 130 Ctrl-C stopped it.");
  cmd->callback([o, &context] { RunImpose(*o, context); });
}

}  // namespace folvane::cli
