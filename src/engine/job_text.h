// The PostScript an imposed job carries around its pages: the header and prolog
// that begin every sheet, the variable block of each item, the film and plate
// sheet setups with the screen, the column movement, the page setup that places
// and clips a page, and the page trailer with its tick and registration marks.
// Every function returns the exact bytes (CR LF line ends) for the caller to write.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "core/job_settings.h"
#include "engine/device_snippets.h"
#include "engine/run_state.h"

namespace folvane {

/// The sheet the items are placed on.
struct SheetValues {
  double SheetLineWidth = 0;   ///< points
  double SheetLineHeight = 0;  ///< millimetres
  double ImpositionDepth = 0;  ///< millimetres
  int GripCode = 0;            ///< grip edge of the written sheet, 0 none
};

// --- Date and time ---------------------------------------------------------------

/// The date and time of a job header: the locale's short date and long time
/// ("%x %X"). When `source_date_epoch` (the text of SOURCE_DATE_EPOCH, or null)
/// is a whole number of seconds, that instant is shown in UTC instead of `now` in
/// local time, so a job can be reproduced byte for byte.
std::string JobDateText(std::time_t now, const char* source_date_epoch);
/// The same for this moment and this process's environment.
std::string JobDateText();

/// Where a header takes its date text from; tests pin it.
class JobClock {
 public:
  virtual ~JobClock() = default;
  virtual std::string DateText() const = 0;
};

class SystemJobClock final : public JobClock {
 public:
  std::string DateText() const override { return JobDateText(); }
};

// --- Job header and prolog -------------------------------------------------------

struct JobHeaderInput {
  std::string SourceFileName;  ///< name and extension of the Template, e.g. "book.IMP"
  std::string ProgramVersion;
  std::string DateText;
  double SheetLineWidth = 0;   ///< points
  double ImpositionDepth = 0;  ///< millimetres
  std::string SignatureTitle;
  bool HasScale = false;
  bool MirrorPrint = false;
  bool NegativePrint = false;
  bool HasPlateColours = false;
  std::string PlateColourBar;  ///< resource closing the prolog when HasPlateColours
};

/// The structuring comments, the job resource with its mark procedures, and the
/// destination's device code, written at the start of every sheet.
std::string JobHeader(const JobHeaderInput& input, const DeviceSnippets& snippets);

// --- Variable block --------------------------------------------------------------

/// The film variant's PageWidth line and the centring offset (millimetres) that
/// the film sheet setup moves the sheet by.
struct FilmPageWidth {
  std::string Line;  ///< without its line end
  int CentringOffset = 0;
};
FilmPageWidth FilmPageWidthRule(int setter_width_points, int border, double imposition_depth);

/// The item's values as PostScript definitions, closing the job resource. `item`
/// is written as given (the caller has already made a `position` 3 into 1).
/// `section_colour` is used only when plate colours are in use.
std::string VariableBlock(const TemplateItem& item, const SheetValues& sheet,
                          const JobSettings& settings, bool plate_mode,
                          std::string_view section_colour);

// --- Sheet setup -----------------------------------------------------------------

/// Film media size, proof scaling or custom page code, device page size and the
/// centring move. The screen is not included.
std::string FilmSheetSetup(const SheetValues& sheet, const JobSettings& settings,
                           const DeviceSnippets& snippets, int centring_offset);

/// False (with the reason) when the settings name a predefined plate that the
/// plate list does not hold. PlateSheetSetup needs a valid selection.
bool CheckPlateSelection(const JobSettings& settings, std::string& error);

/// Plate media size, custom page code or proof scaling, grip values, plate marks
/// and the move to the grip position. The screen is not included. An invalid
/// plate selection is written as a plate of size 0 (see CheckPlateSelection).
std::string PlateSheetSetup(const SheetValues& sheet, const JobSettings& settings,
                            const DeviceSnippets& snippets);

/// The screen of a sheet: one colour screen for composite output (CompCheck),
/// else one screen at BlackAngle.
std::string Screen(const JobSettings& settings);

// --- Per item --------------------------------------------------------------------

/// The move to the item's place in its column; a column not yet open begins at
/// the current origin.
std::string ColumnMovement(bool column_open);

/// The page setup: saves the state, neutralises the page's device operators,
/// turns and clips to the page with its bleed, and scales.
std::string PageSetup(const TemplateItem& item, std::string_view page_file_name,
                      bool has_plate_colours, std::string_view section_colour);

/// The page trailer: restores the state, clips for and draws the page's marks,
/// and after an item with `position` 1 moves to the next column.
std::string PageTrailer(const TemplateItem& item, std::string_view page_file_name);

// --- The run's view --------------------------------------------------------------

struct PageSetupContext {
  std::string_view ProgramVersion;
  const JobClock* Clock = nullptr;  ///< asked once per header; null: the system clock
  std::string_view SectionColour;   ///< Colour of the section being imposed
  std::string_view PlateColourBar;  ///< resource text for the prolog with plate colours
};

/// Everything written before an item's page data, in order: the header when no
/// sheet is open, the variable block (a `position` 3 becomes 1 and sets
/// SectionEnd; any other clears it), the sheet setup and screen when no sheet is
/// open (SheetOpen becomes true), the column movement (ColumnOpen becomes true)
/// and the page setup.
std::string PageSetupText(RunState& state, const JobSettings& settings,
                          const DeviceSnippets& snippets, const PageSetupContext& context);

/// The trailer after an item's page data; ColumnOpen becomes false after an item
/// with `position` 1, true otherwise.
std::string PageTrailerText(RunState& state);

}  // namespace folvane
