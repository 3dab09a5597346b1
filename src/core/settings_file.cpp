/*
 * Writes and reads the settings file as a fixed sequence of CR LF lines. FormatSettings produces
 * the text, WriteSettings stores it with ReplaceFile, and ReadSettings takes the tokens back in
 * the same order. Keyword lines are read by dropping the keyword and taking the next token, so the
 * reader depends on position, not on the keyword text. Reading may stop early at three points, and
 * the plate table carries its own count.
 */
#include "core/settings_file.h"

#include "core/paths.h"
#include "core/text.h"
#include "core/token_reader.h"

namespace folvane {
namespace {

const char* Flag(bool value) { return value ? "TRUE" : "FALSE"; }

/// Reads a keyword, drops it, and reads its value.
std::string ReadValue(TokenReader& in) {
  std::string token;
  in.ReadToken(token);
  in.ReadToken(token);
  return token;
}

std::string ReadText(TokenReader& in) {
  std::string token;
  in.ReadToken(token);
  return token;
}

// Any case of "true" is true; every other token is false.
bool ReadFlagValue(TokenReader& in) { return EqualsIgnoreCase(ReadValue(in), "TRUE"); }
int ReadIntValue(TokenReader& in) { return LeadingInt(ReadValue(in)); }
int ReadInt(TokenReader& in) { return LeadingInt(ReadText(in)); }

}  // namespace

std::string SettingsFilePath(const std::string& install_dir) {
  // An empty install directory names the file in the current folder.
  return install_dir.empty() ? std::string("vexo6.ini") : install_dir + "/vexo6.ini";
}

Message SettingsOpenError() {
  // Ok and Cancel buttons with no icon; callers use Tell, so the chosen button does not matter.
  return {"This usually means the program has NOT installed correctly - try re-installing",
          "Error Opening INI file", Icon::None, Buttons::OkCancel};
}

Message SettingsSaveError(const std::string& path) {
  return {path, "Error saving INI File", Icon::None, Buttons::OkCancel};
}

std::string FormatSettings(const JobSettings& s) {
  std::string out;
  out += Format("\"%s\" \"%s\"\r\n", s.ColourBarPath.c_str(), s.ColourBarName.c_str());
  // Every preset but the last gets six quoted fields. The last is written without description and
  // target, and the reader skips those two fields for it as well.
  for (int i = 0; i < JobSettings::kPresetCount - 1; ++i) {
    const DestinationPreset& p = s.DestinationPresets[static_cast<std::size_t>(i)];
    out += Format("\"%s\" \"%s\" \"%s\" \"%s\" \"%s\" \"%s\"\r\n", Flag(p.IsPrinter),
                  p.Description.c_str(), p.Target.c_str(), p.PpdNickName.c_str(),
                  p.PpdFileName.c_str(), p.PpdSelections.c_str());
  }
  const DestinationPreset& last = s.DestinationPresets[JobSettings::kPresetCount - 1];
  out += Format("\"%s\" \"%s\" \"%s\" \"%s\"\r\n", Flag(last.IsPrinter), last.PpdNickName.c_str(),
                last.PpdFileName.c_str(), last.PpdSelections.c_str());
  // Stored one higher than it is held; ReadSettings subtracts the one again.
  out += Format("PSversion %d\r\n", s.PsVersion + 1);
  out += Format("AutoRotate %s\r\n", Flag(s.AutoRotate));
  out += Format("LPTx %d\r\n", s.LptPort);
  out += Format("dev300 %s\r\n", Flag(s.DirectToLpt));
  out += Format("blockmode %s\r\n", Flag(s.BlockMode));
  out += Format("mirrorprint %s\r\n", Flag(s.MirrorPrint));
  out += Format("negativeprint %s\r\n", Flag(s.NegativePrint));
  out += Format("OPIcheck %s\r\n", Flag(s.OpiCheck));
  out += Format("COMPcheck %s\r\n", Flag(s.CompCheck));
  out += Format("SepFile %s\r\n", Flag(s.SeparateFiles));
  out += Format("TestTemplate %s\r\n", Flag(s.TestTemplate));
  out += Format("AllProcess %s\r\n", Flag(s.AllProcess));
  out += Format("proofmode %s\r\n", Flag(s.ProofMode));
  out += Format("HoldPreview %s\r\n", Flag(s.HoldPreview));
  out += Format("ShowDistiller %s\r\n", Flag(s.ShowDistiller));
  out += Format("ShowAcro %s\r\n", Flag(s.ShowAcro));
  // One decimal is written, padded to width 5, so 60 becomes " 60.0".
  out += Format("currentscreen %5.1f\r\n", s.ScreenRuling);
  out += Format("blackangle %5.1f\r\n", s.BlackAngle);
  out += Format("maxcrop %5.1f\r\n", s.MaxCrop);
  out += Format("templateFOLDER \"%s\"\r\n", s.TemplateFolder.c_str());
  out += Format("GhostScriptFOLDER \"%s\"\r\n", s.GhostScriptFolder.c_str());
  out += Format("GhostScriptPARAS \"%s\"\r\n", s.GhostScriptParams.c_str());
  // The plate count comes first, then five lines per plate, so the reader knows how many blocks to
  // take.
  out += Format("%d\r\n", static_cast<int>(s.Plates.size()));
  for (const Plate& plate : s.Plates) {
    out += Format("\"%s\"\r\n", plate.Description.c_str());
    out += Format("%d\r\n%d\r\n%d\r\n%d\r\n", plate.Width, plate.Depth, plate.Grip, plate.GripEdge);
  }
  out += Format("%d\r\n", s.PlateSelection);
  out += Format("FilmBorder %d\r\n", s.FilmBorder);
  out += Format("FilmSetterW %d\r\n", s.FilmSetterW);
  out += Format("FilmSetterD %d\r\n", s.FilmSetterD);
  out += Format("PlateGrip %d\r\n", s.PlateGrip);
  out += Format("PlateSetterW %d\r\n", s.PlateSetterW);
  out += Format("PlateSetterD %d\r\n", s.PlateSetterD);
  out += Format("PlateGripEdge %d\r\n", s.PlateGripEdge);
  return out;
}

bool ReadSettings(const std::string& path, JobSettings& s, Operator& op) {
  std::optional<TokenReader> opened = TokenReader::Open(path);
  // A folder is refused, just as a file that cannot be opened is.
  if (!opened || IsDirectory(path)) {
    op.Tell(SettingsOpenError());
    return false;
  }
  TokenReader& in = *opened;

  s.ColourBarPath = ReadText(in);
  s.ColourBarName = ReadText(in);
  // The file may end after any line. The three checks below stop the reading when
  // no value is left, including a file whose last line ended with CR LF.
  if (in.NothingLeft()) return true;

  for (int i = 0; i < JobSettings::kPresetCount; ++i) {
    DestinationPreset& p = s.DestinationPresets[static_cast<std::size_t>(i)];
    // Only the exact token "FALSE" means not a printer; "false" or any other text counts as a
    // printer.
    p.IsPrinter = ReadText(in) != "FALSE";
    if (i < JobSettings::kPresetCount - 1) {
      p.Description = ReadText(in);
      p.Target = ReadText(in);
    }
    p.PpdNickName = ReadText(in);
    p.PpdFileName = ReadText(in);
    p.PpdSelections = ReadText(in);
  }
  s.PsVersion = ReadIntValue(in) - 1;
  s.AutoRotate = ReadFlagValue(in);
  s.LptPort = ReadIntValue(in);
  if (in.NothingLeft()) return true;

  s.DirectToLpt = ReadFlagValue(in);
  s.BlockMode = ReadFlagValue(in);
  s.MirrorPrint = ReadFlagValue(in);
  s.NegativePrint = ReadFlagValue(in);
  s.OpiCheck = ReadFlagValue(in);
  s.CompCheck = ReadFlagValue(in);
  s.SeparateFiles = ReadFlagValue(in);
  s.TestTemplate = ReadFlagValue(in);
  s.AllProcess = ReadFlagValue(in);
  s.ProofMode = ReadFlagValue(in);
  s.HoldPreview = ReadFlagValue(in);
  s.ShowDistiller = ReadFlagValue(in);
  s.ShowAcro = ReadFlagValue(in);
  // Converted as integers: the fraction the writer wrote is dropped.
  s.ScreenRuling = ReadIntValue(in);
  s.BlackAngle = ReadIntValue(in);
  s.MaxCrop = ReadIntValue(in);
  s.TemplateFolder = ReadValue(in);
  s.GhostScriptFolder = ReadValue(in);
  s.GhostScriptParams = ReadValue(in);
  // AllProcess is always true after a read, whatever the file held.
  s.AllProcess = true;

  const std::string count_token = ReadText(in);
  // A file that ends where the count should be clears the plate table and zeroes the plate and
  // setter fields, with the grip edge set to kGripBottom.
  if (in.NothingLeft()) {
    s.Plates.clear();
    s.PlateSelection = s.FilmBorder = s.FilmSetterW = s.FilmSetterD = 0;
    s.PlateGrip = s.PlateSetterW = s.PlateSetterD = 0;
    s.PlateGripEdge = kGripBottom;
    return true;
  }
  const int count = LeadingInt(count_token);
  s.Plates.clear();
  // A hand-edited count above the table size: the extra entries are read and
  // dropped, so the fields after them still line up. Reading stops at the end of
  // the file, so a huge count costs nothing.
  for (int i = 0; i < count && !in.AtEnd(); ++i) {
    Plate plate;
    plate.Description = ReadText(in);
    plate.Width = ReadInt(in);
    plate.Depth = ReadInt(in);
    plate.Grip = ReadInt(in);
    plate.GripEdge = ReadInt(in);
    if (i < JobSettings::kMaxPlates) s.Plates.push_back(std::move(plate));
  }
  // The selection line has no keyword, so it is read as a bare token; the seven keyword lines
  // after it go through ReadIntValue.
  s.PlateSelection = ReadInt(in);
  s.FilmBorder = ReadIntValue(in);
  s.FilmSetterW = ReadIntValue(in);
  s.FilmSetterD = ReadIntValue(in);
  s.PlateGrip = ReadIntValue(in);
  s.PlateSetterW = ReadIntValue(in);
  s.PlateSetterD = ReadIntValue(in);
  s.PlateGripEdge = ReadIntValue(in);
  return true;
}

bool WriteSettings(const std::string& path, const JobSettings& settings, Operator& op) {
  // The writer replaces an existing file only; a missing or held one is an error.
  std::string error;
  if (!FileExists(path) || IsDirectory(path) || IsHeld(path) ||
      !ReplaceFile(path, FormatSettings(settings), error)) {
    // The same message covers every failure; its text is only the path, and ReplaceFile's error
    // text is not shown.
    op.Tell(SettingsSaveError(path));
    return false;
  }
  return true;
}

}  // namespace folvane
