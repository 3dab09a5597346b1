// The Template record: a signature layout of page positions on a press sheet, with
// its sections (press sheets) and page positions, the limits of the model and the
// values a new Template starts with.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace folvane {

inline constexpr int kMaxRows = 12;
inline constexpr int kMaxCols = 16;
inline constexpr int kMaxSections = 24;
inline constexpr int kMaxPages = kMaxRows * kMaxCols;  ///< 192

/// Longest texts the file format carries (its reader's token buffer is 252 bytes).
inline constexpr std::size_t kMaxNameLength = 251;
inline constexpr std::size_t kMaxTagLength = 127;
inline constexpr std::size_t kMaxPageNameLength = 99;

/// `GripPos` values.
enum GripPosition : int {
  kGripPosTop = 0,
  kGripPosRight = 1,
  kGripPosBottom = 2,
  kGripPosLeft = 3,
  kGripPosNone = 4
};

/// `Layout` values: 0 "2 up" .. 4 "8 up" fix the grid, 5 "Adhoc" keeps it.
enum LayoutChoice : int {
  kLayout2Up = 0,
  kLayout3Up = 1,
  kLayout4Up = 2,
  kLayout6Up = 3,
  kLayout8Up = 4,
  kLayoutAdhoc = 5
};
inline constexpr int kLayoutCount = 6;

/// One grid position.
struct TemplatePage {
  bool Custom = false;   ///< keeps its own values when the Template defaults change
  bool Differs = false;  ///< its size differs from the Template's (display only)
  double ScaleX = 100.0;
  double ScaleY = 100.0;
  double Width = 210.0;
  double Depth = 297.0;
  double CropX = 0.0;
  double CropY = 0.0;
  int Rotation = 0;  ///< 0..3, quarter turns
  std::string Name;  ///< name in the section being edited

  bool operator==(const TemplatePage&) const = default;
};

/// What belongs to one section (press sheet) of the Template.
struct TemplateSection {
  std::string Tag;
  bool ColourLeft = false;
  bool ColourRight = false;
  bool ColourTop = false;
  bool ColourGutter = false;
  int GutterBarInRow = 0;  ///< 0: in a column gutter, 1: in a row gutter
  int GutterBarIndex = 0;  ///< number of the gutter that holds the gutter bar
  int GripPos = kGripPosNone;
  /// Page name per position; always kMaxPages entries.
  std::vector<std::string> PageNames = std::vector<std::string>(kMaxPages);

  bool operator==(const TemplateSection&) const = default;
};

/// A signature layout. Tag, colour bars, gutter bar, grip and the pages' names
/// hold the section being edited; `Sections` keeps every section's own copy.
struct Template {
  std::string Tag = "Default";
  std::string PageName = "mt";
  bool ColourLeft = false;
  bool ColourRight = false;
  bool ColourTop = false;
  bool ColourGutter = false;
  int GutterBarInRow = 0;
  int GutterBarIndex = 0;
  int GripPos = kGripPosNone;
  int NumShts = 1;
  int Layout = kLayout4Up;
  int NumPages = 4;
  int NumRows = 2;
  int NumCols = 2;
  int ShownRows = 2;
  int ShownCols = 2;
  double Depth = 297.0;
  double Width = 210.0;
  double CropX = 0.0;
  double CropY = 0.0;
  std::array<double, 5> Reserved{};
  double ScaleX = 100.0;
  double ScaleY = 100.0;
  double MarginTop = 10.0;
  double MarginBottom = 10.0;
  double MarginLeft = 10.0;
  double MarginRight = 10.0;
  /// Slot i (1 .. NumCols-1) is the gutter between columns i and i+1; slot 0 is
  /// written but holds no gutter.
  std::array<double, kMaxCols> ColumnGutter{};
  /// Slot i (1 .. NumRows-1) is the gutter between rows i and i+1.
  std::array<double, kMaxRows> RowGutter{};
  /// Index row-1: the row is turned head to head.
  std::array<bool, kMaxRows> RowTurned{};
  /// Index (row-1) * NumCols + (column-1); always kMaxPages entries.
  std::vector<TemplatePage> Pages = std::vector<TemplatePage>(kMaxPages);
  /// Section 1 first; always kMaxSections entries.
  std::vector<TemplateSection> Sections = std::vector<TemplateSection>(kMaxSections);
  /// Sheet size, derived by ComputeSheetSize and never stored.
  double SheetWidth = 0.0;
  double SheetDepth = 0.0;

  bool operator==(const Template&) const = default;
};

/// The caption of a layout choice ("2 up" .. "Adhoc"); "" outside 0..5.
const char* LayoutName(int layout);
/// The grid of a layout choice 0..4; false for "Adhoc" and unknown choices.
bool LayoutGrid(int layout, int& rows, int& cols);

/// Counts bounded to the model, for loops over a record that may hold anything.
int RowCount(const Template& t);
int ColumnCount(const Template& t);
int PageCount(const Template& t);
int SectionCount(const Template& t);

/// Position index of a grid cell (1-based row and column).
inline int PageIndex(const Template& t, int row, int column) {
  return (row - 1) * ColumnCount(t) + (column - 1);
}

}  // namespace folvane
