// Placement seen in pixels: folvane-cli imposes generated pages that each fill
// their trim box with a grey of their own, carry a black marker in their upper
// left, and bleed 5 mm beyond the trim; Ghostscript renders the film sheet at
// 36 dpi, and the grey at sample points of every position is compared with what
// the Template's geometry says: each page in its slot, turned by its angle, its
// bleed kept up to the smaller of maxcrop and the space beside it, and no further.
//
// Where a point of a Template lands on the rendered film (all lengths in mm
// unless said otherwise, k = 72 / 25.4 points per mm):
//
//   * The body describes the sheet in user coordinates (u, v): u runs across the
//     columns from the sheet's left edge (the first column's tswidth included),
//     v runs up from the bottom of the imposed area (dheight high; the bottom
//     margin lies below v = 0). A column starts where the one before it ended
//     (tswidth + width across + tewidth, width across being fwidth at angles 0
//     and 180 and fdepth at 90 and -90); an item's slot is [start + tswidth,
//     + width across] x [yposition, + height], the height being fdepth at 0 and
//     180 and fwidth at 90 and -90.
//   * The film sheet setup makes the setter's media: mediawidth = the sheet
//     line's first value (points) + 2 Border mm, turned by "mediawidth 0 translate
//     90 rotate" and moved by the centring offset c of the PageWidth rule and
//     (mediawidth - dheight mm) / 2 across. In device points, with the origin at
//     the bottom left of the media:
//         X = (mediawidth + dheight k) / 2 - v k,      Y = (u + c) k
//     so the media is mediawidth points wide and PageWidth mm high, and the job's
//     own %%BoundingBox (the sheet without the border) sits at the border's
//     offset inside it. The renders use the whole media.
//   * Inside its slot a page point (a, b), measured from the trim box's lower
//     left corner of a W x D page, lands at (a, b) for angle 0, (W - a, D - b)
//     for 180, (D - b, a) for 90 and (b, W - a) for -90; the page's artwork
//     offset (xloc, yloc) is taken off first.
//   * The clip is the slot widened by min(tswidth, maxcrop) on the left,
//     min(tewidth, maxcrop) on the right, min(bcrop, maxcrop) below and
//     min(tcrop, maxcrop) above, whatever the angle.
//   * Pixel column = X dpi / 72, pixel row = image height - Y dpi / 72.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/paths.h"
#include "core/text.h"
#include "engine/run_support.h"

namespace folvane {
namespace {

using testing::GhostscriptPath;
using testing::GreyImage;
using testing::GreyPage;
using testing::ReadFile;
using testing::RenderGrey;
using testing::RunFolvane;
using testing::TempDir;
using testing::WriteFile;

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kArtworkBleed = 5.0;  // the generated pages' bleed
constexpr int kDpi = 36;
constexpr int kBorder = 10;         // --film border
constexpr int kSetterWidth = 1296;  // points; wide enough that PageWidth is never cut

/// One item of a Template body, placed.
struct PlacedItem {
  double fwidth = 0, fdepth = 0, xloc = 0, yloc = 0, yposition = 0;
  double tswidth = 0, tewidth = 0, tcrop = 0, bcrop = 0;
  int angle = 0;
  double column_start = 0;  // u of the column's left edge
  std::string name;
  double grey = 1;

  bool Upright() const { return angle == 0 || angle == 180; }
  double Across() const { return Upright() ? fwidth : fdepth; }
  double High() const { return Upright() ? fdepth : fwidth; }
  double SlotLeft() const { return column_start + tswidth; }

  /// Page point (a, b) from the trim box's lower left corner -> slot point.
  void ToSlot(double a, double b, double& sx, double& sy) const {
    const double w = fwidth, d = fdepth;
    switch (angle) {
      case 180:
        sx = w - a;
        sy = d - b;
        break;
      case 90:
        sx = d - b;
        sy = a;
        break;
      case -90:
        sx = b;
        sy = w - a;
        break;
      default:
        sx = a;
        sy = b;
        break;
    }
  }
  void ToPage(double sx, double sy, double& a, double& b) const {
    const double w = fwidth, d = fdepth;
    switch (angle) {
      case 180:
        a = w - sx;
        b = d - sy;
        break;
      case 90:
        a = sy;
        b = d - sx;
        break;
      case -90:
        a = w - sy;
        b = sx;
        break;
      default:
        a = sx;
        b = sy;
        break;
    }
  }
};

/// The sheet of a one-section Template as the film job places it.
struct FilmSheet {
  double sheet_line_width = 0;  // points, as the body writes it
  double dheight = 0;
  double imposition_depth = 0;
  std::vector<PlacedItem> items;

  double MediaWidth() const { return sheet_line_width + 2 * kBorder * kPointsPerMm; }
  int PageWidth() const {
    return std::min(static_cast<int>(2 * kBorder + imposition_depth),
                    static_cast<int>(kSetterWidth * 0.35277777777777775));
  }
  int Centring() const { return static_cast<int>((PageWidth() - imposition_depth) * 0.5); }
  double MediaHeight() const { return PageWidth() * kPointsPerMm; }
};

/// Reads the body of a one-section Template written by "template new".
bool ReadBody(const std::string& text, FilmSheet& sheet) {
  std::istringstream lines(text);
  std::string line;
  bool in_body = false;
  double column = 0;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("%", 0) == 0) {
      in_body = true;
      if (!std::getline(lines, line)) return false;
      std::istringstream sheet_line(line);
      sheet_line >> sheet.sheet_line_width >> sheet.dheight;
      continue;
    }
    if (!in_body || line.empty()) continue;
    std::istringstream fields(line);
    PlacedItem item;
    double position = 0, scale_x = 0, scale_y = 0, angle = 0;
    fields >> position >> scale_x >> scale_y >> item.fwidth >> item.fdepth >> item.xloc >>
        item.yloc >> angle >> item.yposition >> item.tswidth >> item.tewidth >> item.tcrop >>
        item.bcrop >> item.name;
    if (!fields) return false;
    item.angle = static_cast<int>(angle);
    if (item.name.size() >= 2 && item.name.front() == '"')
      item.name = item.name.substr(1, item.name.size() - 2);
    item.column_start = column;
    if (position == 1 || position == 3) {
      column += item.tswidth + item.Across() + item.tewidth;
      sheet.imposition_depth = column;
    }
    sheet.items.push_back(item);
  }
  return !sheet.items.empty();
}

/// What the sheet shows at (u, v): the grey of the page whose clipped artwork
/// covers it (0 on its marker), else white. 255 is white.
int ExpectedGrey(const FilmSheet& sheet, double maxcrop, double u, double v) {
  for (const PlacedItem& item : sheet.items) {
    const double sx = u - item.SlotLeft(), sy = v - item.yposition;
    const double left = std::min({item.tswidth, maxcrop, kArtworkBleed});
    const double right = std::min({item.tewidth, maxcrop, kArtworkBleed});
    const double below = std::min({item.bcrop, maxcrop, kArtworkBleed});
    const double above = std::min({item.tcrop, maxcrop, kArtworkBleed});
    if (sx < -left || sx > item.Across() + right || sy < -below || sy > item.High() + above)
      continue;
    double a = 0, b = 0;
    item.ToPage(sx, sy, a, b);
    const bool marker = a >= 0.1 * item.fwidth && a <= 0.4 * item.fwidth &&
                        b >= 0.6 * item.fdepth && b <= 0.9 * item.fdepth;
    return marker ? 0 : static_cast<int>(std::lround(item.grey * 255));
  }
  return 255;
}

/// The rendered grey at (u, v), through the film sheet setup.
int RenderedGrey(const FilmSheet& sheet, const GreyImage& image, double u, double v) {
  const double x = (sheet.MediaWidth() + sheet.dheight * kPointsPerMm) / 2 - v * kPointsPerMm;
  const double y = (u + sheet.Centring()) * kPointsPerMm;
  const int column = static_cast<int>(std::floor(x * kDpi / 72.0));
  const int row = image.height - 1 - static_cast<int>(std::floor(y * kDpi / 72.0));
  return image.At(column, row);
}

struct SamplePoint {
  std::string what;
  double u, v;
};

/// Points of every item: the middle, the marker, the opposite quarter, and on
/// each side one point inside the bleed that is kept and one beyond it.
std::vector<SamplePoint> SamplePoints(const FilmSheet& sheet, double maxcrop) {
  std::vector<SamplePoint> points;
  for (const PlacedItem& item : sheet.items) {
    const double left = item.SlotLeft(), bottom = item.yposition;
    const double across = item.Across(), high = item.High();
    auto add = [&](const std::string& what, double sx, double sy) {
      points.push_back({item.name + " " + what, left + sx, bottom + sy});
    };
    add("middle", across / 2, high / 2);
    double sx = 0, sy = 0;
    item.ToSlot(0.25 * item.fwidth, 0.75 * item.fdepth, sx, sy);
    add("marker", sx, sy);
    item.ToSlot(0.75 * item.fwidth, 0.25 * item.fdepth, sx, sy);
    add("lower right quarter", sx, sy);
    const struct {
      const char* side;
      double space;
      double dx, dy;  // outwards
    } sides[] = {{"left", item.tswidth, -1, 0},
                 {"right", item.tewidth, 1, 0},
                 {"below", item.bcrop, 0, -1},
                 {"above", item.tcrop, 0, 1}};
    for (const auto& side : sides) {
      const double kept = std::min({side.space, maxcrop, kArtworkBleed});
      const double cx = side.dx < 0 ? 0 : side.dx > 0 ? across : across / 2;
      const double cy = side.dy < 0 ? 0 : side.dy > 0 ? high : high / 2;
      if (kept >= 2) {
        add(std::string("bleed kept ") + side.side, cx + side.dx * kept / 2,
            cy + side.dy * kept / 2);
      }
      add(std::string("beyond the bleed ") + side.side, cx + side.dx * (kept + 1.5),
          cy + side.dy * (kept + 1.5));
    }
  }
  return points;
}

struct PlacementCase {
  const char* name;
  std::vector<std::string> template_options;
  std::vector<std::string> impose_options;
  double maxcrop;
  int positions;
  std::vector<int> angles;  // the item angles the Template must hold
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

const PlacementCase kPlacementCases[] = {
    // Landscape sheet, two rows of three; the lower row turned head to head (180).
    // Column gutters of 16 mm (8 mm for each page) and 6 mm (3 mm), a row gutter
    // of 10 mm (5 mm), margins of 8 mm.
    {"landscape_maxcrop_3",
     {"--layout", "6 up", "--width", "50", "--depth", "40", "--margin", "8", "--col-gutter", "1=16",
      "--col-gutter", "2=6", "--row-gutter", "1=10", "--turn-row", "2"},
     {},
     3,
     6,
     {0, 180}},
    // The same with a bleed of 5 mm: kept in full where there is room, cut to the
    // space beside the page in the narrow gutter.
    {"landscape_maxcrop_5",
     {"--layout", "6 up", "--width", "50", "--depth", "40", "--margin", "8", "--col-gutter", "1=16",
      "--col-gutter", "2=6", "--row-gutter", "1=10", "--turn-row", "2"},
     {"--bleed", "5", "--yes"},
     5,
     6,
     {0, 180}},
    // A portrait sheet is written turned: its upright row comes out at 90 degrees,
    // its turned row at -90.
    {"portrait_maxcrop_3",
     {"--layout", "4 up", "--width", "40", "--depth", "60", "--margin", "8", "--col-gutter", "1=16",
      "--row-gutter", "1=6", "--turn-row", "2"},
     {},
     3,
     4,
     {90, -90}},
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, EveryPageLandsInItsSlotTurnedAndClipped) {
  if (GhostscriptPath().empty()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  const PlacementCase& c = GetParam();
  TempDir dir;
  const int positions = c.positions;
  std::string names = "1:";
  for (int i = 1; i <= positions; ++i) names += Format("%sg%d.eps", i > 1 ? "," : "", i);
  std::vector<std::string> args = {"template", "new", "-o",      dir.File("sheet.imp"),
                                   "--crop",   "5,5", "--names", names};
  args.insert(args.end(), c.template_options.begin(), c.template_options.end());
  const auto made = RunFolvane(FOLVANE_SHARE, args);
  ASSERT_EQ(made.status, 0) << made.err;

  FilmSheet sheet;
  ASSERT_TRUE(ReadBody(ReadFile(dir.File("sheet.imp")), sheet));
  ASSERT_EQ(sheet.items.size(), static_cast<std::size_t>(positions));
  for (PlacedItem& item : sheet.items) {
    EXPECT_NE(std::find(c.angles.begin(), c.angles.end(), item.angle), c.angles.end())
        << item.name << " " << item.angle;
    EXPECT_EQ(item.xloc, kArtworkBleed);  // the pages' trim box lies 5 mm in
    const int number = std::atoi(item.name.c_str() + 1);
    item.grey = 0.15 + 0.12 * (number - 1);
    WriteFile(dir.File(item.name), GreyPage(item.fwidth, item.fdepth, item.grey, kArtworkBleed));
  }

  std::vector<std::string> impose = {"impose", dir.File("sheet.imp"), "--single", "--film",
                                     Format("%d,%d,1728", kBorder, kSetterWidth)};
  impose.insert(impose.end(), c.impose_options.begin(), c.impose_options.end());
  const auto imposed = RunFolvane(FOLVANE_SHARE, impose);
  ASSERT_EQ(imposed.status, 0) << imposed.err;
  const std::string job_path = dir.File("sheet.imf");
  ASSERT_NE(ReadFile(job_path).find(Format("/maxcrop %06.02f def", c.maxcrop)), std::string::npos);

  GreyImage image;
  std::string messages;
  ASSERT_TRUE(RenderGrey(job_path, std::ceil(sheet.MediaWidth()), std::ceil(sheet.MediaHeight()),
                         kDpi, dir, image, messages))
      << messages;
  EXPECT_EQ(messages.find("Error"), std::string::npos) << messages;

  int checked = 0;
  for (const SamplePoint& p : SamplePoints(sheet, c.maxcrop)) {
    const int expected = ExpectedGrey(sheet, c.maxcrop, p.u, p.v);
    const int actual = RenderedGrey(sheet, image, p.u, p.v);
    EXPECT_NEAR(actual, expected, 3) << p.what << " at u " << p.u << " v " << p.v;
    ++checked;
  }
  EXPECT_GE(checked, positions * 9);
}

INSTANTIATE_TEST_SUITE_P(Sheets, PlacementTest, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace folvane
