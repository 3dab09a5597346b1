#include "templates/body_writer.h"

#include <algorithm>

#include "core/text.h"
#include "templates/layout.h"

namespace folvane {
namespace {

// Colour-bar items: a sheet-edge bar is 10 mm deep with its artwork 7 mm up, a
// gutter bar 5 mm deep with its artwork 11 mm up.
constexpr double kEdgeBarDepth = 10.0;
constexpr double kEdgeBarYloc = 7.0;
constexpr double kGutterBarDepth = 5.0;
constexpr double kGutterBarYloc = 11.0;
constexpr double kHalfGutterBar = 2.5;

// Written angle for rotation codes 0..3.
constexpr int kLandscapeAngle[4] = {0, -90, 180, 90};
constexpr int kPortraitAngle[4] = {90, 0, -90, 180};

template <std::size_t N>
double Slot(const std::array<double, N>& slots, int index) {
  return index >= 0 && index < static_cast<int>(N) ? slots[static_cast<std::size_t>(index)] : 0.0;
}

/// The colour-bar name as an item's last token. It is written bare; one that holds
/// a blank is quoted so that it still reads back as one token.
std::string BarNameToken(std::string_view name) {
  const bool blank = std::any_of(name.begin(), name.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0x7F) == ' ';
  });
  if (!blank) return std::string(name);
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted += '"';
  quoted += name;
  quoted += '"';
  return quoted;
}

/// The written sheet: the Template's grid as the body describes it, turned a
/// quarter turn counter-clockwise when the Template is portrait. Written column c
/// is then Template row c, written row k Template column NumCols - k + 1.
class WrittenSheet {
 public:
  WrittenSheet(const Template& t, bool portrait)
      : t_(t),
        portrait_(portrait),
        rows_(RowCount(t)),
        cols_(ColumnCount(t)),
        columns_(portrait ? rows_ : cols_),
        row_count_(portrait ? cols_ : rows_) {}

  bool portrait() const { return portrait_; }
  int columns() const { return columns_; }
  int rows() const { return row_count_; }

  int PageIndexAt(int column, int row) const {
    if (portrait_) return PageIndex(t_, column, cols_ - row + 1);
    return PageIndex(t_, row, column);
  }
  const TemplatePage& PageAt(int column, int row) const {
    return t_.Pages[static_cast<std::size_t>(PageIndexAt(column, row))];
  }
  /// Extent of a written position along the written column.
  double ExtentY(int column, int row) const {
    const TemplatePage& page = PageAt(column, row);
    return portrait_ ? XExtent(page) : YExtent(page);
  }
  /// Gutter between written columns i and i+1.
  double ColumnGutter(int i) const {
    return portrait_ ? Slot(t_.RowGutter, i) : Slot(t_.ColumnGutter, i);
  }
  /// Gutter between written rows k and k+1.
  double RowGutter(int k) const {
    return portrait_ ? Slot(t_.ColumnGutter, cols_ - k) : Slot(t_.RowGutter, k);
  }
  double LeftMargin() const { return portrait_ ? t_.MarginTop : t_.MarginLeft; }
  double RightMargin() const { return portrait_ ? t_.MarginBottom : t_.MarginRight; }
  double TopMargin() const { return portrait_ ? t_.MarginRight : t_.MarginTop; }
  double BottomMargin() const { return portrait_ ? t_.MarginLeft : t_.MarginBottom; }
  int Angle(const TemplatePage& page) const {
    const int code = RotationCode(page.Rotation);
    return portrait_ ? kPortraitAngle[code] : kLandscapeAngle[code];
  }

 private:
  const Template& t_;
  bool portrait_;
  int rows_;
  int cols_;
  int columns_;
  int row_count_;
};

/// The colour bars of one section, seen on the written sheet. A gutter bar is
/// written only when its index names a gutter the grid has (1 .. count-1): a
/// Template whose gutter bar was ticked but never given a gutter, or whose grid
/// has since shrunk, gets no gutter bar rather than one at the sheet's edge that
/// would push every column aside.
struct WrittenBars {
  bool top = false;
  bool left = false;
  bool right = false;
  bool bottom = false;
  int horizontal_gutter = -1;  ///< written row gutter of the horizontal gutter bar, -1 none
  int vertical_gutter = -1;    ///< written column gutter of the vertical gutter bar, -1 none

  WrittenBars(const TemplateSection& s, const WrittenSheet& sheet, const Template& t) {
    const int g = s.GutterBarIndex;
    const bool in_row = s.ColourGutter && s.GutterBarInRow == 1 && g >= 1 && g < RowCount(t);
    const bool in_column = s.ColourGutter && s.GutterBarInRow == 0 && g >= 1 && g < ColumnCount(t);
    if (sheet.portrait()) {
      top = s.ColourRight;
      left = s.ColourTop;
      bottom = s.ColourLeft;
      // Template column gutter g lies between written rows NumCols-g and NumCols-g+1.
      if (in_column) horizontal_gutter = ColumnCount(t) - g;
      if (in_row) vertical_gutter = g;
    } else {
      top = s.ColourTop;
      left = s.ColourLeft;
      right = s.ColourRight;
      if (in_row) horizontal_gutter = g;
      if (in_column) vertical_gutter = g;
    }
  }
  bool VerticalGutterIn(int gutter) const {
    return vertical_gutter >= 0 && vertical_gutter == gutter;
  }
};

class BodyWriter {
 public:
  BodyWriter(const Template& t, std::string_view bar_name, std::string& out)
      : t_(t), bar_name_(BarNameToken(bar_name)), out_(out), sheet_(t, IsPortrait(t)) {
    const TemplateSection& first = t.Sections[0];
    size_ = MeasureSheet(t, first.ColourLeft, first.ColourRight, first.ColourTop);
    if (sheet_.portrait()) {
      dheight_ = size_.width - t.MarginLeft - t.MarginRight;
      if (first.ColourLeft) dheight_ -= 8.0;
      if (first.ColourRight) dheight_ -= 6.0;
      short_side_ = size_.width;
      long_side_ = size_.depth;
    } else {
      dheight_ = size_.depth - t.MarginTop - t.MarginBottom;
      short_side_ = size_.depth;
      long_side_ = size_.width;
    }
    mediawidth_ = short_side_ * kPointsPerMm + 3.0;
  }

  void Write() {
    for (int n = 0; n < SectionCount(t_); ++n) WriteSection(n);
  }

 private:
  static bool IsPortrait(const Template& t) {
    const TemplateSection& first = t.Sections[0];
    const SheetSize size = MeasureSheet(t, first.ColourLeft, first.ColourRight, first.ColourTop);
    return size.width < size.depth;
  }

  void WriteSection(int n) {
    const TemplateSection& section = t_.Sections[static_cast<std::size_t>(n)];
    const WrittenBars bars(section, sheet_, t_);
    out_ += Format("%% %s %d\r\n", section.Tag.c_str(), n + 1);
    out_ += Format("%5.0f %5.2f / %d %5.0f %5.2f \\\r\n", mediawidth_, dheight_,
                   GripCodeFor(section.GripPos, sheet_.portrait()), short_side_, long_side_);

    if (bars.top) Bar(0, long_side_, kEdgeBarDepth, kEdgeBarYloc, 180, TopBarPosition());
    if (bars.left) Bar(1, dheight_, kEdgeBarDepth, kEdgeBarYloc, -90, 0.0);
    if (bars.bottom) {
      Bar(0, long_side_, kEdgeBarDepth, kEdgeBarYloc, 0, -std::max(t_.MarginLeft + 4.0, 12.0));
    }
    if (bars.horizontal_gutter >= 0) {
      Bar(0, long_side_, kGutterBarDepth, kGutterBarYloc, sheet_.portrait() ? 0 : 180,
          GutterBarPosition(bars.horizontal_gutter));
    }

    const int columns = sheet_.columns();
    const int rows = sheet_.rows();
    for (int c = 1; c <= columns; ++c) {
      double tswidth = sheet_.LeftMargin();
      if (c == 1 && bars.left) tswidth -= kColourBarWidth;
      if (c > 1) {
        tswidth = sheet_.ColumnGutter(c - 1) * 0.5;
        if (bars.VerticalGutterIn(c - 1)) tswidth -= kHalfGutterBar;
      }
      double tewidth = sheet_.RightMargin();
      if (c < columns) {
        tewidth = sheet_.ColumnGutter(c) * 0.5;
        if (bars.VerticalGutterIn(c)) tewidth -= kHalfGutterBar;
      } else if (bars.right) {
        tewidth -= kColourBarWidth;
      }
      for (int r = 1; r <= rows; ++r) {
        if (r == 1 && bars.VerticalGutterIn(c - 1)) {
          Bar(1, dheight_, kGutterBarDepth, kGutterBarYloc, -90, 0.0);
        }
        int position = 0;
        if (r == rows) position = (c == columns && !bars.right) ? 3 : 1;
        double tcrop = sheet_.TopMargin();
        if (bars.top) tcrop -= kColourBarWidth;
        if (r > 1) tcrop = sheet_.RowGutter(r - 1) * 0.5;
        double bcrop = sheet_.BottomMargin();
        if (bars.bottom) bcrop -= kColourBarWidth;
        if (r < rows) bcrop = sheet_.RowGutter(r) * 0.5;
        double yposition = 0.0;
        for (int below = r + 1; below <= rows; ++below) yposition += sheet_.ExtentY(c, below);
        for (int k = r; k < rows; ++k) yposition += sheet_.RowGutter(k);
        const int index = sheet_.PageIndexAt(c, r);
        const TemplatePage& page = t_.Pages[static_cast<std::size_t>(index)];
        out_ += Format(
            "%d %6.2f %6.2f %5.2f %5.2f %5.2f %5.2f %03d %06.2f %5.2f %5.2f %5.2f %5.2f "
            "\"%s\"\r\n",
            position, page.ScaleX, page.ScaleY, page.Width, page.Depth, page.CropX, page.CropY,
            sheet_.Angle(page), yposition, tswidth, tewidth, tcrop, bcrop,
            section.PageNames[static_cast<std::size_t>(index)].c_str());
      }
    }
    if (bars.right) Bar(3, dheight_, kEdgeBarDepth, kEdgeBarYloc, 90, 0.0);
  }

  /// Height of the top bar: the top margin less the bar, over the whole grid.
  double TopBarPosition() const {
    double y = sheet_.TopMargin() - kColourBarWidth;
    for (int r = 1; r <= sheet_.rows(); ++r) y += sheet_.ExtentY(1, r);
    for (int k = 1; k < sheet_.rows(); ++k) y += sheet_.RowGutter(k);
    return y;
  }

  /// Height of a bar centred in written row gutter k, measured up from the
  /// column start as the pages' yposition is: the extents of written column 1
  /// below the gutter, the gutters between them, half of gutter k, less half the
  /// bar.
  double GutterBarPosition(int k) const {
    double y = 0.0;
    for (int r = k + 1; r <= sheet_.rows(); ++r) y += sheet_.ExtentY(1, r);
    for (int j = k + 1; j < sheet_.rows(); ++j) y += sheet_.RowGutter(j);
    return y + sheet_.RowGutter(k) * 0.5 - kHalfGutterBar;
  }

  void Bar(int position, double fwidth, double fdepth, double yloc, int angle, double yposition) {
    out_ +=
        Format("%d %6.2f %6.2f %5.2f %6.2f %5.2f %5.2f %03d %06.2f %5.2f %5.2f %5.2f %5.2f %s\r\n",
               position, 100.0, 100.0, fwidth, fdepth, 0.0, yloc, angle, yposition, 0.0, 0.0, 0.0,
               0.0, bar_name_.c_str());
  }

  const Template& t_;
  std::string bar_name_;
  std::string& out_;
  WrittenSheet sheet_;
  SheetSize size_;
  double dheight_ = 0.0;
  double mediawidth_ = 0.0;
  double short_side_ = 0.0;
  double long_side_ = 0.0;
};

}  // namespace

int GripCodeFor(int grip_pos, bool portrait) {
  switch (grip_pos) {
    case kGripPosTop:
      return portrait ? 2 : 3;
    case kGripPosRight:
      return portrait ? 3 : 4;
    case kGripPosBottom:
      return portrait ? 4 : 1;
    case kGripPosLeft:
      return portrait ? 1 : 2;
    default:
      return 0;
  }
}

void WriteBody(const Template& t, std::string_view colour_bar_name, std::string& text) {
  BodyWriter(t, colour_bar_name, text).Write();
}

}  // namespace folvane
