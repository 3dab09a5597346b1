// JobSettings: the one record of job options that the settings file, the job
// setup and preferences logic and the imposition engine share, with the values it
// has at start-up; and the application values beside it.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace folvane {

/// An output destination offered as a button in job setup: a folder or a printer
/// queue, with the PPD it is bound to.
struct DestinationPreset {
  std::string Description;  ///< button caption, at most 24 characters
  std::string Target;       ///< a printer queue name or a directory
  bool IsPrinter = false;
  std::string PpdNickName;
  std::string PpdFileName;
  std::string PpdSelections;
};

enum GripEdge : int { kGripTop = 0, kGripRight = 1, kGripBottom = 2, kGripLeft = 3 };

/// A predefined CTP plate size.
struct Plate {
  std::string Description;
  int Width = 0;     ///< millimetres
  int Depth = 0;     ///< millimetres
  int Grip = 0;      ///< millimetres
  int GripEdge = 0;  ///< 0 top, 1 right, 2 bottom, 3 left
};

struct JobSettings {
  static constexpr int kPresetCount = 13;  ///< 12 buttons and the current destination
  static constexpr int kMaxPlates = 100;

  // Persistent part, stored in the settings file.
  std::string ColourBarPath;
  std::string ColourBarName;
  std::array<DestinationPreset, kPresetCount> DestinationPresets;
  int PsVersion = 0;
  bool AutoRotate = false;
  int LptPort = 0;
  bool DirectToLpt = false;
  bool BlockMode = true;
  bool MirrorPrint = false;
  bool NegativePrint = false;
  bool OpiCheck = false;
  bool CompCheck = true;
  bool SeparateFiles = true;
  bool TestTemplate = false;
  bool AllProcess = true;
  bool ProofMode = false;
  bool HoldPreview = false;
  bool ShowDistiller = false;
  bool ShowAcro = false;
  double ScreenRuling = 150.0;
  double BlackAngle = 45.0;
  double MaxCrop = 3.0;
  std::string TemplateFolder;
  std::string GhostScriptFolder;
  std::string GhostScriptParams;
  std::vector<Plate> Plates;  ///< at most kMaxPlates; its size is the plate count
  int PlateSelection = 0;     ///< 0 film, 1 custom plate, n >= 2 the plate Plates[n - 2]
  int FilmBorder = 0;
  int FilmSetterW = 0;
  int FilmSetterD = 0;
  int PlateGrip = 0;
  int PlateSetterW = 0;
  int PlateSetterD = 0;
  int PlateGripEdge = 0;

  // Run part, set by job setup and not stored.
  std::string SourcePath;
  std::string DestinationPath;
  std::string DestinationText;
  std::string ProcessQueue;
  int BorderOrGrip = 0;
  int SetterWidth = 0;
  int SetterDepth = 0;
  std::vector<std::string> PlateColours;  ///< "angle", three blanks, colour name
  int ColourTotal = 0;
  int ColourPosition = 0;
  bool PlateCorners = true;
  bool PlateId = true;
  int ProofSize = 0;  ///< 0 A4, 1 A3
  int CustomGripEdge = kGripBottom;
};

/// Application-wide values beside JobSettings.
struct AppValues {
  std::string InstallDir;
  bool InstallDirKnown = false;
  std::string ProgramVersion;
};

/// The program's version text.
const char* ProgramVersionText();

}  // namespace folvane
