// Centring a page's artwork in its trim box from the page file's bounding box:
// the crop offsets that put the box's centre on the page's centre, and the
// question whether to turn a page whose box is the other way round.
#pragma once

#include <string>

#include "core/bounding_box.h"
#include "core/operator.h"
#include "templates/template.h"

namespace folvane {

/// A page's size, scales and crops, as the editor or the page dialog holds them.
struct PageGeometry {
  double Width = 210.0;
  double Depth = 297.0;
  double ScaleX = 100.0;
  double ScaleY = 100.0;
  double CropX = 0.0;
  double CropY = 0.0;
};

/// Finds a page file's bounding box for the centring commands, with the progress
/// window shown while the file is examined.
class PageBoxFinder {
 public:
  virtual ~PageBoxFinder() = default;
  /// False when the file cannot be examined or has no bounding box.
  virtual bool FindBoundingBox(const std::string& path, BoundingBox& box) = 0;
};

/// The page file a position names in the page folder; a name with its own
/// absolute folder stands alone.
std::string PageFilePath(const std::string& folder, const std::string& name);

/// The question asked when the box and the page are oriented differently.
Message CentringQuestion(const BoundingBox& box, double width, double depth);

/// Centres the page on the box: when the box is portrait and the page landscape
/// (or the other way), asks the operator and exchanges Width and Depth on Yes; then
/// sets the crops, rounded to the two decimals the boxes show. Returns true when
/// Width and Depth were exchanged.
bool CentreOnBox(const BoundingBox& box, PageGeometry& page, Operator& op);

/// Centre page of the editor: the Template's defaults take the centred crops of the
/// given box (and the exchanged size on Yes), then FORCE gives them to every
/// position.
void CentreTemplate(Template& t, const BoundingBox& box, Operator& op);

/// Centre page: finds the box of the page file that position 1 names in the
/// section being edited (in `page_folder`) and centres the Template on it. False,
/// with nothing changed, when the file has no bounding box.
bool CentrePage(Template& t, const std::string& page_folder, PageBoxFinder& boxes, Operator& op);

}  // namespace folvane
