/*
 * Works out the crop offsets that centre a page file's bounding box on a page. PageFilePath
 * locates the file, and CentreOnBox compares orientations, may ask the operator to exchange Width
 * and Depth, and sets rounded crops. CentreTemplate carries the result into the Template defaults
 * and forces it onto every position, and CentrePage chains these steps from position 1's file.
 */
#include "templates/centring.h"

#include <utility>

#include "core/text.h"
#include "templates/layout.h"

namespace folvane {
namespace {

/// A value as its box shows it ("%5.2lf") and reads it back.
double AsShown(double value) { return ToReal(Format("%5.2f", value)); }

}  // namespace

std::string PageFilePath(const std::string& folder, const std::string& name) {
  // A name that starts with '/' is used as given, and an empty folder leaves the bare name.
  if (!name.empty() && name.front() == '/') return name;
  return folder.empty() ? name : folder + "/" + name;
}

Message CentringQuestion(const BoundingBox& box, double width, double depth) {
  const int bx = box.urx + box.llx;
  const int by = box.ury + box.lly;
  return {Format("Bounding Box: X: (%d + %d) = %d - Y: (%d + %d) = %d\r\nYour PAGE:      X: %5.2f  "
                 "-  Y: %5.2f\r\n\r\n",
                 box.urx, box.llx, bx, box.ury, box.lly, by, width, depth) +
              "The Bounding Box and your page dimensions are opposite.\r\nDo you want to "
              "autorotate your Width and Depth?",
          "Confirm", Icon::Question, Buttons::YesNo};
}

bool CentreOnBox(const BoundingBox& box, PageGeometry& page, Operator& op) {
  const double bx = static_cast<double>(box.urx) + box.llx;
  const double by = static_cast<double>(box.ury) + box.lly;
  bool exchanged = false;
  // A square box counts as portrait, so the operator is also asked about a landscape page on it.
  if ((bx <= by && page.Width > page.Depth) || (bx > by && page.Width < page.Depth)) {
    if (op.Ask(CentringQuestion(box, page.Width, page.Depth)) == Answer::Yes) {
      std::swap(page.Width, page.Depth);
      exchanged = true;
    }
  }
  // The box sum in points is scaled by the percentage, turned into mm, reduced by the page size
  // and halved: a box sum of 600 at 100% is 211.67 mm, and a 210 mm Width gives a crop of 0.83.
  page.CropX = AsShown((bx * page.ScaleX * 0.01 / kPointsPerMm - page.Width) * 0.5);
  page.CropY = AsShown((by * page.ScaleY * 0.01 / kPointsPerMm - page.Depth) * 0.5);
  return exchanged;
}

void CentreTemplate(Template& t, const BoundingBox& box, Operator& op) {
  PageGeometry page{t.Width, t.Depth, t.ScaleX, t.ScaleY, t.CropX, t.CropY};
  CentreOnBox(box, page, op);
  t.Width = page.Width;
  t.Depth = page.Depth;
  t.CropX = page.CropX;
  ApplyDefaults(t);
  t.CropY = page.CropY;
  ApplyDefaults(t);
  ForceDefaults(t);
}

bool CentrePage(Template& t, const std::string& page_folder, PageBoxFinder& boxes, Operator& op) {
  BoundingBox box;
  if (!boxes.FindBoundingBox(PageFilePath(page_folder, t.Pages[0].Name), box)) return false;
  CentreTemplate(t, box, op);
  return true;
}

}  // namespace folvane
