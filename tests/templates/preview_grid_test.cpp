// The preview grid as data: zoom, origin, cells, pictures, boxes and bars.
#include "templates/preview_grid.h"

#include <gtest/gtest.h>

#include "templates/layout.h"

namespace folvane {
namespace {

// The expected zooms agree with min(1, 8 / cols, 6 / rows): 2 × 10 gives 8 / 10 = 0.8, 8 × 4 gives
// 6 / 8 = 0.75, and 7 × 16 takes the smaller of 6 / 7 and 8 / 16, 0.5.
TEST(GridZoom, ShrinksAboveEightColumnsAndSixRows) {
  const struct {
    int rows, cols;
    double zoom;
  } cases[] = {{2, 2, 1.0}, {6, 8, 1.0}, {1, 16, 0.5}, {12, 1, 0.5}, {12, 16, 0.5},
               {7, 16, 0.5}, {12, 9, 0.5}, {2, 10, 0.8}, {8, 4, 0.75}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(GridZoom(c.rows, c.cols), c.zoom) << c.rows << " x " << c.cols;
  }
}

TEST(LayOutGrid, PlacesCellsPicturesAndNameBoxesAtTheGridsGeometry) {
  Template t = NewTemplate();  // 2 x 2
  t.Pages[1].Custom = true;
  t.Pages[1].Rotation = 1;
  t.Pages[3].Custom = true;
  t.Pages[3].Rotation = 2;
  t.Pages[3].Width = 200.0;
  // ApplyDefaults runs after the edits, so custom position 3 keeps its width of 200, which differs
  // from the default 210.
  ApplyDefaults(t);
  const PreviewGrid g = LayOutGrid(t, {});
  EXPECT_DOUBLE_EQ(g.zoom, 1.0);
  // The grid is centred on x = 384: two cells of 65 span 130, so x0 = 384 − 65.
  EXPECT_EQ(g.x0, 384 - 65);
  EXPECT_EQ(g.y0, 80);
  ASSERT_EQ(g.cells.size(), 4u);
  const GridCell& last = g.cells[3];
  EXPECT_EQ(last.index, 3);
  // Cells follow row by row, so index 3 is row 1, column 1: one cell width (65) right of x0 and
  // one cell height (95) below y0.
  EXPECT_EQ(last.cell, (GridRect{319 + 65, 80 + 95, 65, 95}));
  EXPECT_EQ(last.picture, (GridRect{384, 175, 64, 90}));
  EXPECT_EQ(last.name_box, (GridRect{390, 210, 50, 17}));
  EXPECT_EQ(last.name, "mt");
  // Pictures: rotation × 3 + state; custom yellow, custom and differing red.
  EXPECT_EQ(g.cells[0].picture_kind, 0);
  EXPECT_EQ(g.cells[0].colour, NameBoxColour::Aqua);
  EXPECT_EQ(g.cells[1].picture_kind, 4);
  EXPECT_EQ(g.cells[1].colour, NameBoxColour::Yellow);
  // Kinds follow rotation × 3 + state: position 1, turned once and custom, gives 1 × 3 + 1 = 4;
  // position 3, turned twice and with a differing size, gives 2 × 3 + 2 = 8.
  EXPECT_EQ(last.picture_kind, 8);
  EXPECT_EQ(last.state, PictureState::Differs);
  EXPECT_EQ(last.colour, NameBoxColour::Red);

  // Hits count strictly inside a picture only.
  EXPECT_EQ(g.CellAt(385, 176), &g.cells[3]);
  // x = 384 is the picture's left edge and 448 is x + width, so neither counts as inside.
  EXPECT_EQ(g.CellAt(384, 176), nullptr);
  EXPECT_EQ(g.CellAt(448, 200), nullptr);  // the cell's last column, beside the picture
  EXPECT_EQ(g.CellAt(10, 10), nullptr);

  // Boxes: one column gutter and the right margin above, one row gutter and the
  // bottom margin to the left; a row box per row and a button per column.
  ASSERT_EQ(g.gutters.size(), 4u);
  // Gutter boxes come column gutters first, then the right margin, then row gutters, then the
  // bottom margin; a zero gutter shows "  0.00" and the 10 mm margin "  10.0".
  EXPECT_EQ(g.gutters[0].ref, (GutterRef{GutterKind::Column, 1}));
  EXPECT_EQ(g.gutters[0].text, "  0.00");
  EXPECT_EQ(g.gutters[1].ref.kind, GutterKind::MarginRight);
  EXPECT_EQ(g.gutters[1].text, "  10.0");
  EXPECT_EQ(g.gutters[2].ref, (GutterRef{GutterKind::Row, 1}));
  EXPECT_EQ(g.gutters[3].ref.kind, GutterKind::MarginBottom);
  EXPECT_LT(g.gutters[0].rect.y + g.gutters[0].rect.height, g.y0 - kBarThickness);
  ASSERT_EQ(g.row_boxes.size(), 2u);
  EXPECT_EQ(g.row_boxes[0].caption, "Rotate");
  EXPECT_LT(g.row_boxes[0].rect.x + g.row_boxes[0].rect.width, g.gutters[2].rect.x);
  ASSERT_EQ(g.column_buttons.size(), 2u);
  EXPECT_GT(g.column_buttons[0].rect.y, 80 + 190);
  // 440 mm is two 210 mm columns plus a 10 mm margin on each side; 614 mm is two 297 mm rows plus
  // 20.
  EXPECT_EQ(g.sheet_width, " 440.0 mm");
  EXPECT_EQ(g.sheet_depth, " 614.0 mm");
}

TEST(LayOutGrid, SixteenColumnsAndTwelveRowsShowAtHalfSize) {
  Template t = NewTemplate();
  SetGrid(t, 12, 16);
  const PreviewGrid g = LayOutGrid(t, {});
  EXPECT_DOUBLE_EQ(g.zoom, 0.5);
  // At half size a cell is 32.5 wide, so sixteen of them span 520 and x0 = 384 − 260.
  EXPECT_EQ(g.x0, 384 - 260);
  EXPECT_EQ(g.cells.size(), 192u);
  // Cell 17 is row 1, column 1 of sixteen columns; its offsets 33 and 48 come from steps of 32.5
  // and 47.5, while its size shows as 32 × 47.
  EXPECT_EQ(g.cells[17].cell, (GridRect{124 + 33, 80 + 48, 32, 47}));
  EXPECT_EQ(g.cells[17].picture.width, 32);
  EXPECT_EQ(g.cells[17].picture.height, 45);
  EXPECT_EQ(g.cells[17].name_box.height, 17);
  // At half size the row box caption shortens from "Rotate" to "R".
  EXPECT_EQ(g.row_boxes[0].caption, "R");
  // Everything stays inside the panel.
  for (const GridRowBox& box : g.row_boxes) EXPECT_GE(box.rect.x, 0);
  EXPECT_LE(g.sheet_depth_box.x + g.sheet_depth_box.width, kGridPanelWidth);
  EXPECT_LE(g.sheet_width_box.y + g.sheet_width_box.height, kGridPanelHeight);
}

TEST(LayOutGrid, BarsStandAlongTheEdgesAndOnTheChosenGutter) {
  Template t = NewTemplate();
  SetLayout(t, kLayout8Up);  // 2 x 4
  t.ColourTop = t.ColourLeft = t.ColourRight = true;
  // The false picks a column gutter: gutter 2 of the 2 × 4 grid carries the bar.
  ChooseGutterBar(t, false, 2);
  PreviewGrid g = LayOutGrid(t, {});
  const int left = g.x0, right = g.x0 + 4 * 65, top = 80, bottom = 80 + 2 * 95;
  ASSERT_EQ(g.bars.size(), 4u);
  // Edge bars are 10 thick and stand 2 off the grid: the top bar spans the grid's width at top −
  // 12, the left bar sits at left − 12 and the right one at right + 2.
  EXPECT_EQ(g.bars[0].rect, (GridRect{left, top - 12, right - left, 10}));
  EXPECT_TRUE(g.bars[0].horizontal);
  EXPECT_EQ(g.bars[1].rect, (GridRect{left - 12, top, 10, bottom - top}));
  EXPECT_EQ(g.bars[2].rect, (GridRect{right + 2, top, 10, bottom - top}));
  // The gutter bar is centred on the line after column 2, at left + 2 × 65, and reaches 5 to
  // either side.
  EXPECT_EQ(g.bars[3].rect, (GridRect{left + 130 - 5, top, 10, bottom - top}));
  EXPECT_FALSE(g.bars[3].horizontal);
  EXPECT_EQ(g.gutters[1].mark, GutterMark::HoldsBar);
  EXPECT_EQ(g.gutters[0].mark, GutterMark::Normal);

  // A gutter bar in a row gutter is horizontal; choosing marks every gutter box.
  ChooseGutterBar(t, true, 1);
  GridDisplay choosing;
  choosing.gutter_selection = true;
  g = LayOutGrid(t, choosing);
  // The bar in row gutter 1 is centred on top + 95, one row down, and spans the grid's width.
  EXPECT_EQ(g.bars.back().rect, (GridRect{left, top + 95 - 5, right - left, 10}));
  for (const GridGutterBox& box : g.gutters) {
    const bool margin = box.ref.kind == GutterKind::MarginRight ||
                        box.ref.kind == GutterKind::MarginBottom;
    EXPECT_EQ(box.mark, margin ? GutterMark::Normal : GutterMark::Choosing);
  }
}

}  // namespace
}  // namespace folvane
