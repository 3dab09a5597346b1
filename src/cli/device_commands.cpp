// folvane-cli ppd, printers and render: a printer description's option groups and
// device snippets, the CUPS queues with their device URIs, and a picture of an
// imposed job's sheet.
#include <iostream>
#include <memory>

#include "cli/context.h"
#include "cli/device_options.h"
#include "core/text.h"
#include "output/cups_spooler.h"
#include "output/ghostscript.h"
#include "output/ppd_reader.h"
#include "output/raw_printer.h"

namespace folvane::cli {
namespace {

// preset 0 means --preset was not given; selects keeps each --select text as typed, in order.
struct PpdCommandOptions {
  std::string file;
  std::vector<std::string> selects;
  int preset = 0;
  bool debug = false;
};

// A chosen option is marked "  * " and others are indented four blanks. The text is shown only
// when it is non-empty and differs from the keyword.
void PrintOption(bool chosen, const std::string& keyword, const std::string& text) {
  std::cout << (chosen ? "  * " : "    ") << keyword;
  if (!text.empty() && text != keyword) std::cout << "  " << text;
  std::cout << "\n";
}

// Takes the option keyword from the entry's keyword: the part after the first blank, up to any
// '/'. For example "PageSize Letter/US Letter" gives "Letter". An entry index past the entry
// table, or a keyword without a blank, gives "".
std::string OptionKeywordOf(const PpdReader& reader, const PpdFeature& feature, int option) {
  const int entry = feature.Options[static_cast<std::size_t>(option)];
  if (entry >= static_cast<int>(reader.Entries().size())) return "";
  const std::string& keyword = reader.Entries()[static_cast<std::size_t>(entry)].Keyword;
  const std::size_t blank = keyword.find(' ');
  if (blank == std::string::npos) return "";
  const std::string rest = keyword.substr(blank + 1);
  return rest.substr(0, rest.find('/'));
}

void PrintPpd(const PpdReader& reader, bool debug) {
  const DeviceSnippets& s = reader.Snippets();
  std::cout << "File: " << reader.FName << "\n";
  std::cout << "NickName: " << s.NickName << "\n";
  std::cout << "LanguageLevel: " << s.LanguageLevel << "\n";
  for (const PpdPage& page : reader.Pages()) {
    std::cout << "\n[" << page.Name << "]\n";
    // An option's text comes from Items when that index exists, else it is empty.
    for (const int index : page.Features) {
      const PpdFeature& f = reader.Features()[static_cast<std::size_t>(index)];
      std::cout << f.Name << " \"" << f.UiText << "\"\n";
      for (int k = 0; k < f.OptionCount; ++k)
        PrintOption(k == f.Selected, OptionKeywordOf(reader, f, k),
                    k < static_cast<int>(f.Items.size()) ? f.Items[static_cast<std::size_t>(k)] : "");
    }
  }
  std::cout << "\n[Graphics]\n";
  static const char* const kNames[] = {"Resolution", "PageSize", "InputSlot"};
  // The Graphics list puts the default item at index 0, so the feature's option k is list item k +
  // 1 and is chosen when Selected equals k + 1. A feature the PPD lacks shows only the default
  // line. g is cast to PpdGraphicsGroup in kNames order.
  for (int g = 0; g < 3; ++g) {
    const PpdGraphicsList& list = reader.Graphics(static_cast<PpdGraphicsGroup>(g));
    const int index = reader.FindFeature(kNames[g]);
    std::cout << kNames[g] << "\n";
    PrintOption(list.Selected == 0, PpdReader::kDefaultItem, "");
    if (index < 0) continue;
    const PpdFeature& f = reader.Features()[static_cast<std::size_t>(index)];
    for (int k = 0; k < f.OptionCount; ++k)
      PrintOption(list.Selected == k + 1, OptionKeywordOf(reader, f, k),
                  list.Items[static_cast<std::size_t>(k) + 1]);
  }
  std::cout << "Send Crtl D BEFORE each job: " << (s.CDbegin ? "on" : "off") << "\n";
  std::cout << "Send Crtl D AFTER each job: " << (s.CDend ? "on" : "off") << "\n";
  if (reader.OrientationShown())
    std::cout << "Page Orientation: " << (s.Orientation == 1 ? "Landscape" : "Portrait") << "\n";
  if (!reader.PaperSizeLabel().empty()) std::cout << "Paper size: " << reader.PaperSizeLabel() << "\n";

  if (debug) {
    std::cout << "\n[Debug INFO: entries]\n";
    // Entry and snippet lines can hold control bytes and go through ShowControlBytes; group lines
    // are printed as they are.
    for (const std::string& line : reader.DebugEntryLines()) std::cout << ShowControlBytes(line) << "\n";
    std::cout << "\n[Debug INFO: groups]\n";
    for (const std::string& line : reader.DebugFeatureLines()) std::cout << line << "\n";
  }
  std::cout << "\n[Snippets]\n";
  for (const std::string& line : reader.DebugSnippetLines()) std::cout << ShowControlBytes(line) << "\n";
}

void RunPpd(const PpdCommandOptions& o, Context& context) {
  // 0 means no preset; otherwise the value must lie in 1..kNoPreset.
  if (o.preset != 0 && (o.preset < 1 || o.preset > PpdReader::kNoPreset)) {
    std::cerr << "folvane-cli ppd: --preset takes a destination preset from 1 to 12\n";
    context.exit_status = kExitUsage;
    return;
  }
  // The settings hold the presets' saved choices; without --preset none are needed.
  if (o.preset != 0 && !context.LoadSettings()) {
    context.exit_status = kExitUsage;
    return;
  }
  PpdReader reader(context.settings.DestinationPresets);
  // The 1-based preset becomes a 0-based index; kNoPreset stands for no preset.
  reader.SetCurrentPreset(o.preset == 0 ? PpdReader::kNoPreset : o.preset - 1);
  reader.FName = o.file;
  std::string error;
  const bool loaded = reader.LoadPpd(error);
  // Warnings are printed even when loading fails, ahead of the error.
  for (const std::string& warning : reader.Warnings()) std::cerr << "folvane-cli ppd: " << warning << "\n";
  if (!loaded) {
    std::cerr << "folvane-cli ppd: " << error << "\n";
    context.exit_status = kExitFailed;
    return;
  }
  // A selection that matches nothing is a usage error (2), while a PPD that cannot be read gives
  // 1.
  if (!ApplySelections(reader, o.selects, error)) {
    std::cerr << "folvane-cli ppd: " << error << "\n";
    context.exit_status = kExitUsage;
    return;
  }
  PrintPpd(reader, o.debug);
}

void RunPrinters(Context& context) {
  CupsSpooler spooler;
  std::vector<QueueInfo> queues;
  std::string error;
  if (!spooler.Queues(queues, error)) {
    std::cerr << "folvane-cli printers: " << error << "\n";
    context.exit_status = kExitFailed;
    return;
  }
  for (const QueueInfo& q : queues) {
    // A queue counts as distilling only when both hold: "Distiller" in its name and the literal
    // text "*.pdf" in its device URI.
    const bool distiller = q.Name.find("Distiller") != std::string::npos &&
                           q.DeviceUri.find("*.pdf") != std::string::npos;
    std::cout << q.Name << "\t" << q.DeviceUri << "\t" << (distiller ? "distiller" : "printer")
              << "\n";
  }
}

struct RenderOptions {
  std::string job;
  std::string output;
  int dpi = 72;
  int sheet = 1;
};

void RunRender(const RenderOptions& o, Context& context) {
  // The sheet has no upper bound here; a sheet past the job's end is left to RenderJob.
  if (o.dpi < 1 || o.dpi > 2400 || o.sheet < 1) {
    std::cerr << "folvane-cli render: --dpi takes 1 to 2400 and --sheet a sheet from 1\n";
    context.exit_status = kExitUsage;
    return;
  }
  SystemProgramRunner runner;
  const GhostscriptReport report = RenderJob(runner, o.job, o.output, o.dpi, o.sheet);
  // A missing %%BoundingBox only brings a warning; report.ok alone decides the exit status, and on
  // success the PNG path goes to stdout.
  if (!report.sized)
    std::cerr << "folvane-cli render: " << o.job
              << " has no %%BoundingBox: Ghostscript's default page size is used\n";
  if (!report.ok) {
    std::cerr << "folvane-cli render: " << report.error << "\n";
    context.exit_status = kExitFailed;
    return;
  }
  std::cout << o.output << "\n";
}

}  // namespace

// CR is dropped only when LF follows, so CR LF shows as a plain line end; a lone CR shows as
// "<0D>". Tab, LF and bytes from 0x20 up, 0x7F and high bytes included, pass unchanged. Example:
// "\x1b" "E\r\n" gives "<1B>E\n".
std::string ShowControlBytes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c < 0x20 && c != '\n' && c != '\t') {
      out += Format("<%02X>", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Splits at the first '=', so the option part may itself hold '='. It stops at the first failure,
// and the selections before it are already applied to the reader.
bool ApplySelections(PpdReader& reader, const std::vector<std::string>& selects,
                     std::string& error) {
  for (const std::string& select : selects) {
    const std::size_t equals = select.find('=');
    if (equals == std::string::npos) {
      error = "--select takes GROUP=OPTION, not \"" + select + "\"";
      return false;
    }
    if (!reader.ChooseByName(select.substr(0, equals), select.substr(equals + 1), error))
      return false;
  }
  return true;
}

// Each subcommand's options sit in a shared_ptr that its callback holds; printers takes no
// options.
void AddDeviceCommands(CLI::App& app, Context& context) {
  auto ppd = std::make_shared<PpdCommandOptions>();
  CLI::App* cmd = app.add_subcommand(
      "ppd",
      "Read a printer description (PPD): its option groups with the chosen options, the "
      "Graphics switches and the device snippets that jobs carry");
  cmd->add_option("FILE", ppd->file, "The PPD file (plain or gzip-compressed)")->required();
  cmd->add_option("--select", ppd->selects,
                  "Choose an option: GROUP=OPTION (option keyword or its text; "
                  "\"Folvane Default\" on the Graphics page; CDbegin=on|off, CDend=on|off, "
                  "Orientation=Portrait|Landscape); may be repeated");
  cmd->add_option("--preset", ppd->preset,
                  "Read it for destination preset N (1-12) of the settings file, whose saved "
                  "choices apply when the PPD is the one the preset was set up with");
  cmd->add_flag("--debug", ppd->debug, "Also list every entry and every group");
  cmd->footer("Control bytes of the snippets are shown as <1B>.");
  cmd->callback([ppd, &context] { RunPpd(*ppd, context); });

  CLI::App* printers = app.add_subcommand(
      "printers",
      "List the CUPS queues (of CUPS_SERVER or the client's server): name, device URI, and "
      "\"distiller\" for a PDF distilling queue (its name contains \"Distiller\" and its device "
      "URI \"*.pdf\") or \"printer\", tab-separated");
  printers->callback([&context] { RunPrinters(context); });

  auto render = std::make_shared<RenderOptions>();
  CLI::App* r = app.add_subcommand(
      "render", "Render a sheet of an imposed job into a PNG picture with Ghostscript, at the "
                "sheet's size from the job's %%BoundingBox");
  r->add_option("JOB", render->job, "The imposed job (.imf, .prf)")->required();
  r->add_option("-o,--output", render->output, "The PNG file to write")->required();
  r->add_option("--dpi", render->dpi, "Resolution in dots per inch (default 72)");
  r->add_option("--sheet", render->sheet, "The sheet of the job, from 1 (default 1)");
  r->callback([render, &context] { RunRender(*render, context); });
}

}  // namespace folvane::cli
