/*
 * Turns a Template and the editor's display state into a PreviewGrid. LayOutGrid picks a zoom from
 * the row and column counts and centres the grid on kGridCentreX. It then fills the cells row by
 * row, followed by the gutter and margin boxes, the row check boxes, the column buttons, the sheet
 * size boxes and the colour bars. Every one of them is placed from the same column_x and row_y
 * boundaries, so they line up. CellAt afterwards hit-tests a point against the cells' pictures.
 */
#include "templates/preview_grid.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "templates/layout.h"

namespace folvane {
namespace {

// Where the boxes around the grid stand (pixels, not scaled). The bars keep two
// pixels from the grid; the boxes stand clear of the bars (at most 12 pixels).
constexpr int kBarGap = 2;
// At zoom 1 a bar runs from 2 to 12 pixels off the grid's edge (gap 2 plus thickness 10), so boxes
// at 14 keep 2 pixels clear of it; smaller zooms only thin the bar.
constexpr int kBoxGap = 14;  ///< from the grid's edge to the boxes around it
constexpr int kBoxHeight = 17;
// Scaled by the zoom but never narrower than kMinGutterBoxWidth: at zoom 0.5, 44 × 0.5 = 22
// becomes 30.
constexpr int kGutterBoxWidth = 44;
constexpr int kMinGutterBoxWidth = 30;
// The narrow width goes with the one-letter "R" caption used below kNarrowZoom.
constexpr int kRotateBoxWidth = 62;
constexpr int kRotateBoxNarrowWidth = 28;
constexpr int kColumnButtonHeight = 14;
// Capped further by the cell width less 6 (see button_width below).
constexpr int kColumnButtonWidth = 40;
constexpr int kSheetBoxWidth = 84;
constexpr int kSheetBoxHeight = 20;
/// Below this zoom the row check boxes say "R".
constexpr double kNarrowZoom = 0.9;

// Every scaled length goes through this rounding, half away from zero, so 32.5 becomes 33.
int Px(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

// Scans the cells in row-major order and returns the first whose picture holds the point. A point
// on a picture's edge, or in the strip between the 64-pixel picture and the 65-pixel cell, hits
// nothing.
const GridCell* PreviewGrid::CellAt(int x, int y) const {
  for (const GridCell& cell : cells) {
    if (cell.picture.StrictlyContains(x, y)) return &cell;
  }
  return nullptr;
}

// 16 columns and 12 rows give min(8/16, 6/12) = 0.5; 10 columns and 3 rows give 0.8; grids up to 8
// × 6 stay at 1.
double GridZoom(int rows, int columns) {
  double zoom = 1.0;
  if (columns > 8) zoom = 8.0 / columns;
  if (rows > 6) zoom = std::min(zoom, 6.0 / rows);
  return zoom;
}

// Fixed width six: a gutter of 5 shows "  5.00", a margin of 10 shows "  10.0".
std::string GutterText(double value) { return Format("%6.2f", value); }
std::string MarginText(double value) { return Format("%6.1f", value); }

// At least one row and one column are laid out, so a record with zero counts still yields a single
// cell.
PreviewGrid LayOutGrid(const Template& t, const GridDisplay& display) {
  PreviewGrid g;
  g.rows = std::max(RowCount(t), 1);
  g.columns = std::max(ColumnCount(t), 1);
  const double z = GridZoom(g.rows, g.columns);
  g.zoom = z;
  // Centres the grid: two columns at zoom 1 start at 384 − 65 = 319.
  g.x0 = kGridCentreX - Px(kCellWidth * z * g.columns / 2.0);
  g.y0 = kGridTop;
  const int left = g.x0;
  const int top = g.y0;
  const int right = g.x0 + Px(kCellWidth * z * g.columns);
  const int bottom = g.y0 + Px(kCellHeight * z * g.rows);
  // Each boundary is rounded from the grid's origin rather than by adding up rounded widths, so
  // rounding never accumulates; neighbouring cells may differ by a pixel.
  auto column_x = [&](int boundary) { return g.x0 + Px(kCellWidth * z * boundary); };
  auto row_y = [&](int boundary) { return g.y0 + Px(kCellHeight * z * boundary); };

  for (int r = 1; r <= g.rows; ++r) {
    for (int c = 1; c <= g.columns; ++c) {
      GridCell cell;
      // With at most 12 rows and 16 columns the index stays within 0..191. A zero ColumnCount maps
      // every cell to index 0.
      cell.index = PageIndex(t, r, c);
      const TemplatePage& page = t.Pages[static_cast<std::size_t>(cell.index)];
      cell.row = r;
      cell.column = c;
      const int x = column_x(c - 1);
      const int y = row_y(r - 1);
      cell.cell = {x, y, column_x(c) - x, row_y(r) - y};
      // The picture is anchored at the cell's top-left corner, 64 × 90 inside a 65 × 95 cell at
      // zoom 1.
      cell.picture = {x, y, Px(kPictureWidth * z), Px(kPictureHeight * z)};
      cell.rotation = RotationCode(page.Rotation);
      // Differs only counts for a custom position; a plain position shows Plain whatever Differs
      // holds.
      cell.state = !page.Custom    ? PictureState::Plain
                   : page.Differs ? PictureState::Differs
                                  : PictureState::Custom;
      // Rotation 2 with Differs gives 2 × 3 + 2 = 8, so kinds run from 0 to 11.
      cell.picture_kind = cell.rotation * 3 + static_cast<int>(cell.state);
      cell.highlighted = cell.index == display.highlighted;
      cell.name_box = {x + Px(kNameBoxLeft * z), y + Px(kNameBoxTop * z), Px(kNameBoxWidth * z),
                       kNameBoxHeight};
      cell.name = display.name_boxes ? (*display.name_boxes)[static_cast<std::size_t>(cell.index)]
                                     : page.Name;
      cell.colour = cell.state == PictureState::Plain    ? NameBoxColour::Aqua
                    : cell.state == PictureState::Custom ? NameBoxColour::Yellow
                                                         : NameBoxColour::Red;
      g.cells.push_back(std::move(cell));
    }
  }

  // While the operator is choosing the gutter, no gutter is shown as holding the bar.
  const bool bar_chosen = t.ColourGutter && !display.gutter_selection;
  // Margins are always Normal. During gutter selection every gutter is Choosing; otherwise only
  // the gutter matching GutterBarInRow and GutterBarIndex holds the bar.
  auto mark = [&](GutterRef ref) {
    if (ref.kind == GutterKind::MarginRight || ref.kind == GutterKind::MarginBottom) {
      return GutterMark::Normal;
    }
    if (display.gutter_selection) return GutterMark::Choosing;
    const bool in_row = ref.kind == GutterKind::Row;
    return bar_chosen && t.GutterBarInRow == (in_row ? 1 : 0) && t.GutterBarIndex == ref.index
               ? GutterMark::HoldsBar
               : GutterMark::Normal;
  };
  // A box shows what was typed in it (the editor keeps the texts) or its value.
  const bool typed = display.column_gutter_boxes && display.row_gutter_boxes;
  auto gutter_text = [&](GutterKind kind, int i) {
    const auto slot = static_cast<std::size_t>(i);
    const bool column = kind == GutterKind::Column;
    if (typed) return (column ? *display.column_gutter_boxes : *display.row_gutter_boxes)[slot];
    return GutterText(column ? t.ColumnGutter[slot] : t.RowGutter[slot]);
  };
  const int box_width = std::max(kMinGutterBoxWidth, Px(kGutterBoxWidth * z));
  auto add_box = [&](GutterRef ref, int x, int y, std::string text) {
    g.gutters.push_back({ref, {x, y, box_width, kBoxHeight}, std::move(text), mark(ref)});
  };
  // Column gutters and the right margin above the grid, row gutters and the
  // bottom margin to its left.
  const int boxes_top = top - kBoxGap - kBoxHeight;
  for (int i = 1; i < g.columns; ++i) {
    // Gutter i sits between columns i and i+1, so its box is centred on boundary i.
    add_box({GutterKind::Column, i}, column_x(i) - box_width / 2, boxes_top,
            gutter_text(GutterKind::Column, i));
  }
  // The right margin box sits on the same line as the column gutter boxes, just past the grid's
  // right edge.
  add_box({GutterKind::MarginRight, 0}, right + kBoxGap, boxes_top,
          typed ? display.margin_right_box : MarginText(t.MarginRight));
  const int boxes_left = left - kBoxGap - box_width;
  for (int i = 1; i < g.rows; ++i) {
    // Each row gutter box is centred vertically on its boundary, in the column left of the grid.
    add_box({GutterKind::Row, i}, boxes_left, row_y(i) - kBoxHeight / 2,
            gutter_text(GutterKind::Row, i));
  }
  // The bottom margin box is centred on the grid's bottom edge, in line with the row gutter boxes.
  add_box({GutterKind::MarginBottom, 0}, boxes_left, bottom - kBoxHeight / 2,
          typed ? display.margin_bottom_box : MarginText(t.MarginBottom));

  const bool narrow = z < kNarrowZoom;
  const int rotate_width = narrow ? kRotateBoxNarrowWidth : kRotateBoxWidth;
  for (int r = 1; r <= g.rows; ++r) {
    const int middle = (row_y(r - 1) + row_y(r)) / 2;
    // Each row's check box sits 4 pixels left of the gutter boxes, centred on the row's middle;
    // RowTurned is indexed by row − 1.
    g.row_boxes.push_back({r,
                           {boxes_left - 4 - rotate_width, middle - kBoxHeight / 2, rotate_width,
                            kBoxHeight},
                           narrow ? "R" : "Rotate",
                           t.RowTurned[static_cast<std::size_t>(r - 1)]});
  }
  // At zoom 1 the cell allows 65 − 6 = 59, so the cap of 40 wins. At zoom 0.5 Px(32.5) = 33 gives
  // 27.
  const int button_width = std::min(kColumnButtonWidth, Px(kCellWidth * z) - 6);
  for (int c = 1; c <= g.columns; ++c) {
    const int centre = (column_x(c - 1) + column_x(c)) / 2;
    g.column_buttons.push_back(
        {c, {centre - button_width / 2, bottom + 4, button_width, kColumnButtonHeight}});
  }

  g.sheet_width = Format("%6.1f mm", t.SheetWidth);
  g.sheet_depth = Format("%6.1f mm", t.SheetDepth);
  // The sheet width box is centred under the column buttons, 8 pixels below them.
  g.sheet_width_box = {(left + right) / 2 - kSheetBoxWidth / 2,
                       bottom + 4 + kColumnButtonHeight + 8, kSheetBoxWidth, kSheetBoxHeight};
  // The sheet depth box is centred on the grid's height, right of the grid.
  g.sheet_depth_box = {right + kBoxGap, (top + bottom) / 2 - kSheetBoxHeight / 2, kSheetBoxWidth,
                       kSheetBoxHeight};

  // Bars thin with the zoom: 5 pixels at zoom 0.5.
  const int bar = Px(kBarThickness * z);
  if (t.ColourTop) g.bars.push_back({true, {left, top - kBarGap - bar, right - left, bar}});
  if (t.ColourLeft) g.bars.push_back({false, {left - kBarGap - bar, top, bar, bottom - top}});
  if (t.ColourRight) g.bars.push_back({false, {right + kBarGap, top, bar, bottom - top}});
  // The gutter bar is drawn only when its index names an interior boundary of the laid-out grid. A
  // GutterBarInRow other than 0 or 1, or an index out of range, draws no gutter bar even while
  // ColourGutter is set.
  if (t.ColourGutter) {
    const int index = t.GutterBarIndex;
    if (t.GutterBarInRow == 1 && index >= 1 && index < g.rows) {
      g.bars.push_back({true, {left, row_y(index) - bar / 2, right - left, bar}});
    } else if (t.GutterBarInRow == 0 && index >= 1 && index < g.columns) {
      g.bars.push_back({false, {column_x(index) - bar / 2, top, bar, bottom - top}});
    }
  }
  return g;
}

}  // namespace folvane
