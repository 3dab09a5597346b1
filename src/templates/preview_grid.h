// The Template editor's preview grid as data: where every page position, its
// picture and name box, the gutter and margin boxes, the row check boxes, the
// column buttons, the sheet size boxes and the colour bars stand, in pixels of
// the grid panel, and what each shows. The view only paints and places it.
#pragma once

#include <string>
#include <vector>

#include "templates/template.h"

namespace folvane {

/// Geometry of the grid at zoom 1, in pixels.
inline constexpr int kGridPanelWidth = 768;
inline constexpr int kGridPanelHeight = 704;
inline constexpr int kGridCentreX = 384;
inline constexpr int kGridTop = 80;
inline constexpr int kCellWidth = 65;
inline constexpr int kCellHeight = 95;
inline constexpr int kPictureWidth = 64;
inline constexpr int kPictureHeight = 90;
inline constexpr int kNameBoxLeft = 6;
inline constexpr int kNameBoxTop = 35;
inline constexpr int kNameBoxWidth = 50;
inline constexpr int kNameBoxHeight = 17;  ///< not scaled
inline constexpr int kBarThickness = 10;

struct GridRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  /// The point lies strictly inside (not on the edge).
  bool StrictlyContains(int px, int py) const {
    return px > x && px < x + width && py > y && py < y + height;
  }
  bool operator==(const GridRect&) const = default;
};

/// How a position's picture shows its state: custom adds a fold corner, a custom
/// position whose size differs from the Template's is marked besides.
enum class PictureState { Plain = 0, Custom = 1, Differs = 2 };
/// The name box's colour: aqua, yellow for custom, red for custom and differing.
enum class NameBoxColour { Aqua, Yellow, Red };

struct GridCell {
  int index = 0;  ///< position index
  int row = 1;
  int column = 1;
  GridRect cell;
  GridRect picture;
  int rotation = 0;  ///< 0..3, the head of the page points up, right, down, left
  PictureState state = PictureState::Plain;
  /// One of the 12 pictures: rotation × 3 + state.
  int picture_kind = 0;
  /// Drawn transparent while the page properties dialog shows the position.
  bool highlighted = false;
  GridRect name_box;
  std::string name;  ///< the name box's text
  NameBoxColour colour = NameBoxColour::Aqua;
};

/// A box of a gutter or margin: the gutter between columns `index` and
/// `index`+1, between rows `index` and `index`+1, the right or the bottom margin.
enum class GutterKind { Column, Row, MarginRight, MarginBottom };
/// Normal; waiting for the click that chooses the gutter bar's gutter; holding
/// the gutter bar.
enum class GutterMark { Normal, Choosing, HoldsBar };

struct GutterRef {
  GutterKind kind = GutterKind::Column;
  int index = 0;  ///< the gutter's number; 0 for the margins
  bool operator==(const GutterRef&) const = default;
};

struct GridGutterBox {
  GutterRef ref;
  GridRect rect;
  std::string text;
  GutterMark mark = GutterMark::Normal;
};

struct GridRowBox {
  int row = 1;
  GridRect rect;
  std::string caption;  ///< "Rotate", or "R" when the grid is zoomed below 0.9
  bool checked = false;
};

struct GridColumnButton {
  int column = 1;
  GridRect rect;
};

/// A colour bar picture: "HORIZBAR" or "VERTBAR".
struct GridBar {
  bool horizontal = true;
  GridRect rect;
};

struct PreviewGrid {
  double zoom = 1.0;
  int x0 = 0;
  int y0 = kGridTop;
  int rows = 0;
  int columns = 0;
  std::vector<GridCell> cells;
  std::vector<GridGutterBox> gutters;
  std::vector<GridRowBox> row_boxes;
  std::vector<GridColumnButton> column_buttons;
  std::vector<GridBar> bars;
  GridRect sheet_width_box;
  GridRect sheet_depth_box;
  std::string sheet_width;  ///< "%6.1f mm"
  std::string sheet_depth;

  /// The cell whose picture holds the point strictly inside; nullptr for none.
  const GridCell* CellAt(int x, int y) const;
};

/// The zoom of a grid: 1, reduced to 8 / columns above 8 columns and further to
/// 6 / rows above 6 rows.
double GridZoom(int rows, int columns);

/// What the editor shows beside the Template's own values.
struct GridDisplay {
  const std::vector<std::string>* name_boxes = nullptr;  ///< per position; the names when null
  const std::vector<std::string>* column_gutter_boxes = nullptr;  ///< slots 0..15
  const std::vector<std::string>* row_gutter_boxes = nullptr;     ///< slots 0..11
  std::string margin_right_box;
  std::string margin_bottom_box;
  bool gutter_selection = false;
  int highlighted = -1;  ///< the position the page properties dialog shows
};

/// Lays the grid out for the Template's rows, columns, positions, bars and sheet.
PreviewGrid LayOutGrid(const Template& t, const GridDisplay& display);

/// The box texts a gutter and a margin show for their values.
std::string GutterText(double value);
std::string MarginText(double value);

}  // namespace folvane
