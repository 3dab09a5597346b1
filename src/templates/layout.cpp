/*
 * Keeps a Template's grid, page positions and sheet size consistent after each editor change. The
 * Template's own scales, size and crops are defaults that TakeDefaults copies onto positions;
 * Custom positions are skipped, except by FORCE. Layout and grid changes reset the positions, then
 * RebuildGrid fixes the counts and the sheet size. The top-level tag, bar, grip and name fields
 * hold the section being edited, and StoreSection and LoadSection move them to and from Sections,
 * so a switch must store before it loads.
 */
#include "templates/layout.h"

#include <algorithm>

namespace folvane {
namespace {

TemplatePage& PageAt(Template& t, int index) { return t.Pages[static_cast<std::size_t>(index)]; }
const TemplatePage& PageAt(const Template& t, int index) {
  return t.Pages[static_cast<std::size_t>(index)];
}

void TakeDefaults(const Template& t, TemplatePage& page) {
  page.ScaleX = t.ScaleX;
  page.ScaleY = t.ScaleY;
  page.Width = t.Width;
  page.Depth = t.Depth;
  page.CropX = t.CropX;
  page.CropY = t.CropY;
}

bool SizeDiffers(const Template& t, const TemplatePage& page) {
  return page.Width != t.Width || t.Depth != page.Depth;
}

}  // namespace

// Brings any integer into 0..3, negatives included: -1 gives 3 and 6 gives 2.
int RotationCode(int rotation) { return ((rotation % 4) + 4) % 4; }

double XExtent(const TemplatePage& page) {
  // Odd codes are quarter turns, so the page lies across the sheet and its Depth runs
  // horizontally.
  return RotationCode(page.Rotation) % 2 == 0 ? page.Width : page.Depth;
}

double YExtent(const TemplatePage& page) {
  return RotationCode(page.Rotation) % 2 == 0 ? page.Depth : page.Width;
}

SheetSize MeasureSheet(const Template& t, bool colour_left, bool colour_right, bool colour_top) {
  const int rows = RowCount(t);
  const int cols = ColumnCount(t);
  SheetSize size;
  size.width = t.MarginLeft + t.MarginRight;
  if (colour_left) size.width += kColourBarWidth;
  if (colour_right) size.width += kColourBarWidth;
  // Widths come from row 1 and depths from column 1, so each column is taken to be as wide as its
  // first-row position. For example, margins of 10 + 10, two upright 210 mm columns and a
  // ColumnGutter[1] of 5 give 445 mm, plus 5 for each side colour bar.
  for (int c = 1; c <= cols; ++c) size.width += XExtent(PageAt(t, PageIndex(t, 1, c)));
  // Gutter i lies between column i and column i + 1, so entry 0 is never read here.
  for (int i = 1; i < cols; ++i) size.width += t.ColumnGutter[static_cast<std::size_t>(i)];

  size.depth = t.MarginTop + t.MarginBottom;
  if (colour_top) size.depth += kColourBarWidth;
  for (int r = 1; r <= rows; ++r) size.depth += YExtent(PageAt(t, PageIndex(t, r, 1)));
  for (int i = 1; i < rows; ++i) size.depth += t.RowGutter[static_cast<std::size_t>(i)];
  return size;
}

void ComputeSheetSize(Template& t) {
  const SheetSize size = MeasureSheet(t, t.ColourLeft, t.ColourRight, t.ColourTop);
  t.SheetWidth = size.width;
  t.SheetDepth = size.depth;
}

void ApplyDefaults(Template& t) {
  for (int p = 0; p < PageCount(t); ++p) {
    TemplatePage& page = PageAt(t, p);
    // Differs is compared before the copy, so a non-custom position that had another size still
    // reports Differs after it takes the defaults.
    page.Differs = SizeDiffers(t, page);
    if (!page.Custom) TakeDefaults(t, page);
  }
}

void ResetPositions(Template& t, int count) {
  // Counts outside 0..kMaxPages are clamped, so a negative count resets nothing.
  count = std::clamp(count, 0, kMaxPages);
  for (int p = 0; p < count; ++p) {
    TemplatePage& page = PageAt(t, p);
    page.Custom = false;
    page.Differs = SizeDiffers(t, page);
    TakeDefaults(t, page);
    page.Rotation = 0;
    page.Name = t.PageName;
  }
}

void ForceDefaults(Template& t) {
  // After this copy every counted position matches the defaults, so the following ApplyDefaults
  // leaves Differs false throughout.
  for (int p = 0; p < PageCount(t); ++p) TakeDefaults(t, PageAt(t, p));
  ApplyDefaults(t);
  ComputeSheetSize(t);
}

void SetRowTurned(Template& t, int row, bool turned) {
  // Any row up to kMaxRows keeps its flag, but only rows inside the current grid rotate their
  // positions.
  if (row < 1 || row > kMaxRows) return;
  t.RowTurned[static_cast<std::size_t>(row - 1)] = turned;
  if (row > RowCount(t)) return;
  for (int c = 1; c <= ColumnCount(t); ++c) {
    TemplatePage& page = PageAt(t, PageIndex(t, row, c));
    if (!page.Custom) page.Rotation = turned ? 2 : 0;
  }
}

void ChooseGutterBar(Template& t, bool in_row, int index) {
  double* gutter = nullptr;
  if (in_row && index >= 0 && index < kMaxRows) {
    gutter = &t.RowGutter[static_cast<std::size_t>(index)];
  } else if (!in_row && index >= 0 && index < kMaxCols) {
    gutter = &t.ColumnGutter[static_cast<std::size_t>(index)];
  }
  // An index outside the arrays widens no gutter, yet the bar, its direction and its index are
  // still recorded.
  if (gutter != nullptr && *gutter < kGutterBarWidth) *gutter = kGutterBarWidth;
  t.ColourGutter = true;
  t.GutterBarInRow = in_row ? 1 : 0;
  t.GutterBarIndex = index;
  ComputeSheetSize(t);
}

void SetLayout(Template& t, int layout) {
  t.RowTurned.fill(false);
  // LayoutGrid fills NumRows and NumCols for a known choice. An unknown choice falls back to Adhoc
  // at 1 x 1 before the positions are reset.
  if (!LayoutGrid(layout, t.NumRows, t.NumCols)) {
    layout = kLayoutAdhoc;
    t.NumRows = 1;
    t.NumCols = 1;
  }
  t.Layout = layout;
  ResetPositions(t, t.NumRows * t.NumCols);
  RebuildGrid(t);
}

void SetGrid(Template& t, int rows, int cols) {
  // The positions come back upright, so no row may stay marked as turned: the
  // file would carry the mark in its header and upright pages in its body, and
  // reading it back would turn the row.
  t.RowTurned.fill(false);
  t.NumRows = std::clamp(rows, 1, kMaxRows);
  t.NumCols = std::clamp(cols, 1, kMaxCols);
  ResetPositions(t, t.NumRows * t.NumCols);
  t.Layout = kLayoutAdhoc;
  RebuildGrid(t);
}

void RebuildGrid(Template& t) {
  int rows = 0;
  int cols = 0;
  if (LayoutGrid(t.Layout, rows, cols)) {
    t.NumRows = rows;
    t.NumCols = cols;
  }
  // The stored counts are clamped here as well, whichever path set them.
  t.NumRows = std::clamp(t.NumRows, 1, kMaxRows);
  t.NumCols = std::clamp(t.NumCols, 1, kMaxCols);
  t.NumPages = t.NumRows * t.NumCols;
  t.ShownRows = t.NumRows;
  t.ShownCols = t.NumCols;
  ComputeSheetSize(t);
}

void SetSectionCount(Template& t, int count) {
  count = std::clamp(count, 1, kMaxSections);
  // The copying happens only when going up from a single section; otherwise, sections above the
  // old count keep what their entries held.
  if (t.NumShts == 1) {
    for (int s = 1; s < count; ++s) {
      TemplateSection& section = t.Sections[static_cast<std::size_t>(s)];
      section.ColourLeft = t.ColourLeft;
      section.ColourRight = t.ColourRight;
      section.ColourTop = t.ColourTop;
      section.ColourGutter = t.ColourGutter;
      section.GutterBarInRow = t.GutterBarInRow;
      section.GutterBarIndex = t.GutterBarIndex;
      section.GripPos = t.GripPos;
    }
  }
  // Starting at the old count touches only sections that are newly in use: going from 2 to 4
  // sections, entries 2 and 3 get PageName wherever a name is empty.
  for (int s = std::max(t.NumShts, 1); s < count; ++s) {
    for (std::string& name : t.Sections[static_cast<std::size_t>(s)].PageNames) {
      if (name.empty()) name = t.PageName;
    }
  }
  t.NumShts = count;
}

void SetPageName(Template& t, const std::string& name) {
  t.PageName = name;
  for (int p = 0; p < PageCount(t); ++p) {
    TemplatePage& page = PageAt(t, p);
    if (!page.Custom) page.Name = t.PageName;
  }
}

void StoreSection(Template& t, int section) {
  if (section < 0 || section >= kMaxSections) return;
  TemplateSection& s = t.Sections[static_cast<std::size_t>(section)];
  s.Tag = t.Tag;
  s.ColourLeft = t.ColourLeft;
  s.ColourRight = t.ColourRight;
  s.ColourTop = t.ColourTop;
  s.ColourGutter = t.ColourGutter;
  s.GutterBarInRow = t.GutterBarInRow;
  s.GutterBarIndex = t.GutterBarIndex;
  s.GripPos = t.GripPos;
  // All kMaxPages names are copied, not just those of the grid, so positions outside the current
  // grid keep their names across a switch.
  for (int p = 0; p < kMaxPages; ++p) {
    s.PageNames[static_cast<std::size_t>(p)] = PageAt(t, p).Name;
  }
}

void LoadSection(Template& t, int section) {
  if (section < 0 || section >= kMaxSections) return;
  const TemplateSection& s = t.Sections[static_cast<std::size_t>(section)];
  t.Tag = s.Tag;
  t.ColourLeft = s.ColourLeft;
  t.ColourRight = s.ColourRight;
  t.ColourTop = s.ColourTop;
  t.ColourGutter = s.ColourGutter;
  t.GutterBarInRow = s.GutterBarInRow;
  t.GutterBarIndex = s.GutterBarIndex;
  t.GripPos = s.GripPos;
  for (int p = 0; p < kMaxPages; ++p) {
    PageAt(t, p).Name = s.PageNames[static_cast<std::size_t>(p)];
  }
  // The loaded section may have different colour bars, and those change the sheet size.
  ComputeSheetSize(t);
}

void SwitchSection(Template& t, int from, int to) {
  StoreSection(t, from);
  LoadSection(t, to);
}

Template NewTemplate() {
  Template t;
  ResetPositions(t, kMaxPages);
  for (TemplateSection& section : t.Sections) section = TemplateSection{};
  // Section 1's entry takes the names now; SetLayout then resets the 4-up positions, again to
  // PageName.
  for (int p = 0; p < kMaxPages; ++p) {
    t.Sections[0].PageNames[static_cast<std::size_t>(p)] = PageAt(t, p).Name;
  }
  SetLayout(t, kLayout4Up);
  return t;
}

void PrepareForEditing(Template& t) {
  RebuildGrid(t);
  ApplyDefaults(t);
  for (int p = 0; p < PageCount(t); ++p) {
    TemplatePage& page = PageAt(t, p);
    if (!page.Custom) page.Name = t.PageName;
  }
  ComputeSheetSize(t);
}

}  // namespace folvane
