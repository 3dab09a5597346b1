/*
 * Maps layout choices to their captions and fixed grids, and clamps a record's counts into the
 * model's limits for loops.
 */
#include "templates/template.h"

#include <algorithm>

namespace folvane {
namespace {

struct LayoutEntry {
  const char* name;
  int rows;
  int cols;
};

constexpr std::array<LayoutEntry, kLayoutCount> kLayouts{{
    {"2 up", 1, 2},
    {"3 up", 1, 3},
    {"4 up", 2, 2},
    {"6 up", 2, 3},
    {"8 up", 2, 4},
    {"Adhoc", 0, 0},
}};

}  // namespace

// Any choice outside 0..5 gives an empty caption rather than reading past the table.
const char* LayoutName(int layout) {
  if (layout < 0 || layout >= kLayoutCount) return "";
  return kLayouts[static_cast<std::size_t>(layout)].name;
}

bool LayoutGrid(int layout, int& rows, int& cols) {
  // "Adhoc" (5) is rejected along with unknown choices; on false, rows and cols are left as they
  // were.
  if (layout < 0 || layout >= kLayoutAdhoc) return false;
  rows = kLayouts[static_cast<std::size_t>(layout)].rows;
  cols = kLayouts[static_cast<std::size_t>(layout)].cols;
  return true;
}

// Negative counts read as 0 and large ones stop at the limit: NumRows 20 gives 12.
int RowCount(const Template& t) { return std::clamp(t.NumRows, 0, kMaxRows); }
int ColumnCount(const Template& t) { return std::clamp(t.NumCols, 0, kMaxCols); }
int PageCount(const Template& t) { return std::clamp(t.NumPages, 0, kMaxPages); }
int SectionCount(const Template& t) { return std::clamp(t.NumShts, 0, kMaxSections); }

}  // namespace folvane
