// The arithmetic of a Template that the editor runs after every change: the sheet
// size, how the Template defaults reach the page positions, the grid for a layout
// choice, the FORCE button, the gutter chosen for the gutter bar, and copying a
// section's values between the record and its section entry.
#pragma once

#include "templates/template.h"

namespace folvane {

/// Millimetres to points, 72 / 25.4.
inline constexpr double kPointsPerMm = 2.834645669291339;
/// A gutter that holds the gutter colour bar is at least this wide, mm.
inline constexpr double kGutterBarWidth = 14.0;
/// Width a colour bar adds to the sheet, mm.
inline constexpr double kColourBarWidth = 5.0;

/// A rotation code brought into 0..3.
int RotationCode(int rotation);
/// Horizontal and vertical extent of a position as placed on the sheet.
double XExtent(const TemplatePage& page);
double YExtent(const TemplatePage& page);

struct SheetSize {
  double width = 0.0;
  double depth = 0.0;
};
/// The sheet the grid needs with the given colour bars (a gutter bar adds nothing).
SheetSize MeasureSheet(const Template& t, bool colour_left, bool colour_right, bool colour_top);
/// Sets SheetWidth and SheetDepth from the section being edited.
void ComputeSheetSize(Template& t);

/// Positions that are not custom take the Template's scales, size and crops;
/// Differs is recomputed (from the sizes before the copy) for every position.
void ApplyDefaults(Template& t);
/// The first `count` positions become non-custom with the defaults, rotation 0
/// and the name PageName.
void ResetPositions(Template& t, int count);
/// FORCE: every position, custom or not, takes the defaults; flags, rotations
/// and names stay. Then ApplyDefaults and the sheet size.
void ForceDefaults(Template& t);
/// Turns row `row` (1-based) head to head or back: its positions that are not
/// custom get rotation 2 or 0.
void SetRowTurned(Template& t, int row, bool turned);
/// The gutter bar goes into column gutter `index` (or row gutter when `in_row`),
/// which is widened to kGutterBarWidth when narrower.
void ChooseGutterBar(Template& t, bool in_row, int index);

/// A new layout choice: rows turned back, the grid of the choice ("Adhoc": 1 x 1),
/// the positions reset, the grid rebuilt.
void SetLayout(Template& t, int layout);
/// Rows and columns typed in: limited to the model, rows turned back, positions
/// reset, "Adhoc".
void SetGrid(Template& t, int rows, int cols);
/// The grid for the layout choice (choices 0..4 fix rows and columns, "Adhoc"
/// keeps them): NumPages, ShownRows, ShownCols and the sheet size.
void RebuildGrid(Template& t);
/// Sets the number of sections (limited to 1..24). Going up from one section, the
/// new sections take the colour bars, gutter bar and grip of the section shown.
/// A section that comes into use has the default page name wherever it has no
/// name yet, so none of its positions names a file that cannot exist.
void SetSectionCount(Template& t, int count);
/// A new default page name: every position that is not custom takes it.
void SetPageName(Template& t, const std::string& name);

/// Copies the section being edited (tag, bars, gutter bar, grip, the positions'
/// names) into its entry of Sections.
void StoreSection(Template& t, int section);
/// Makes `section` the section being edited, then recomputes the sheet size.
void LoadSection(Template& t, int section);
/// Stores section `from` and loads section `to`.
void SwitchSection(Template& t, int from, int to);

/// A new Template as the editor's New makes it: "4 up" of A4 pages, 10 mm
/// margins, one section. Section 1's tag is stored when the section is committed.
Template NewTemplate();
/// What the editor does to a Template it has read before showing it: the grid is
/// rebuilt, positions that are not custom take the defaults and PageName, Differs
/// and the sheet size are recomputed.
void PrepareForEditing(Template& t);

}  // namespace folvane
