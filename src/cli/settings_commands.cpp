// folvane-cli settings: shows the settings file of the install directory.
#include <iostream>

#include "cli/context.h"
#include "core/settings_file.h"
#include "core/text.h"

namespace folvane::cli {
namespace {

// Boolean settings print as TRUE or FALSE.
const char* Flag(bool value) { return value ? "TRUE" : "FALSE"; }

// Maps a grip-edge constant to its word; any value that is none of the four constants prints as
// "?", so an out-of-range value still gets a line.
const char* EdgeName(int edge) {
  switch (edge) {
    case kGripTop:
      return "top";
    case kGripRight:
      return "right";
    case kGripBottom:
      return "bottom";
    case kGripLeft:
      return "left";
    default:
      return "?";
  }
}

// Prints one "Name: value" line per setting, with strings in quotes. It reads c.app.InstallDir,
// which LoadSettings resolves before the caller gets here.
void PrintSettings(const Context& c, std::ostream& out) {
  const JobSettings& s = c.settings;
  out << "InstallDir: " << c.app.InstallDir << "\n";
  out << "SettingsFile: " << SettingsFilePath(c.app.InstallDir) << "\n";
  out << "ColourBarPath: \"" << s.ColourBarPath << "\"\n";
  out << "ColourBarName: \"" << s.ColourBarName << "\"\n";
  // Every one of the kPresetCount destination presets is printed, numbered from 0 as stored.
  for (int i = 0; i < JobSettings::kPresetCount; ++i) {
    const DestinationPreset& p = s.DestinationPresets[static_cast<std::size_t>(i)];
    out << Format("DestinationPreset %d: IsPrinter %s, Description \"%s\", Target \"%s\", "
                  "PpdNickName \"%s\", PpdFileName \"%s\", PpdSelections \"%s\"\n",
                  i, Flag(p.IsPrinter), p.Description.c_str(), p.Target.c_str(),
                  p.PpdNickName.c_str(), p.PpdFileName.c_str(), p.PpdSelections.c_str());
  }
  out << "PsVersion: " << s.PsVersion << "\n";
  out << "AutoRotate: " << Flag(s.AutoRotate) << "\n";
  out << "LptPort: " << s.LptPort << "\n";
  out << "DirectToLpt: " << Flag(s.DirectToLpt) << "\n";
  out << "BlockMode: " << Flag(s.BlockMode) << "\n";
  out << "MirrorPrint: " << Flag(s.MirrorPrint) << "\n";
  out << "NegativePrint: " << Flag(s.NegativePrint) << "\n";
  out << "OpiCheck: " << Flag(s.OpiCheck) << "\n";
  out << "CompCheck: " << Flag(s.CompCheck) << "\n";
  out << "SeparateFiles: " << Flag(s.SeparateFiles) << "\n";
  out << "TestTemplate: " << Flag(s.TestTemplate) << "\n";
  out << "AllProcess: " << Flag(s.AllProcess) << "\n";
  out << "ProofMode: " << Flag(s.ProofMode) << "\n";
  out << "HoldPreview: " << Flag(s.HoldPreview) << "\n";
  out << "ShowDistiller: " << Flag(s.ShowDistiller) << "\n";
  out << "ShowAcro: " << Flag(s.ShowAcro) << "\n";
  out << Format("ScreenRuling: %g lpi\n", s.ScreenRuling);
  out << Format("BlackAngle: %g degrees\n", s.BlackAngle);
  out << Format("MaxCrop: %g mm\n", s.MaxCrop);
  out << "TemplateFolder: \"" << s.TemplateFolder << "\"\n";
  out << "GhostScriptFolder: \"" << s.GhostScriptFolder << "\"\n";
  out << "GhostScriptParams: \"" << s.GhostScriptParams << "\"\n";
  out << "PlateCount: " << s.Plates.size() << "\n";
  // Plates are numbered from 1, unlike the presets; each plate's grip edge appears both as a word
  // and as its stored number.
  for (std::size_t i = 0; i < s.Plates.size(); ++i) {
    const Plate& p = s.Plates[i];
    out << Format("Plate %zu: \"%s\", %d x %d mm, grip %d mm at the %s (%d)\n", i + 1,
                  p.Description.c_str(), p.Width, p.Depth, p.Grip, EdgeName(p.GripEdge),
                  p.GripEdge);
  }
  // 0 is film and 1 a custom plate; every other value is reported as a predefined plate.
  const char* selection = s.PlateSelection == 0   ? "film"
                          : s.PlateSelection == 1 ? "custom plate"
                                                  : "predefined plate";
  out << Format("PlateSelection: %d (%s)\n", s.PlateSelection, selection);
  out << Format("FilmBorder: %d mm\n", s.FilmBorder);
  out << Format("FilmSetterW: %d pt\n", s.FilmSetterW);
  out << Format("FilmSetterD: %d pt\n", s.FilmSetterD);
  out << Format("PlateGrip: %d mm\n", s.PlateGrip);
  out << Format("PlateSetterW: %d pt\n", s.PlateSetterW);
  out << Format("PlateSetterD: %d pt\n", s.PlateSetterD);
  out << Format("PlateGripEdge: %d (%s)\n", s.PlateGripEdge, EdgeName(s.PlateGripEdge));
}

}  // namespace

void AddSettingsCommands(CLI::App& app, Context& context) {
  CLI::App* settings =
      app.add_subcommand("settings", "Print the settings file of the install directory");
  // Settings are read only when this subcommand runs. A file that cannot be read gives the usage
  // status rather than kExitFailed, and nothing is printed.
  settings->callback([&context] {
    if (!context.LoadSettings()) {
      context.exit_status = kExitUsage;
      return;
    }
    PrintSettings(context, std::cout);
  });
}

}  // namespace folvane::cli
