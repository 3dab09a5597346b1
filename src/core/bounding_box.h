// A page's bounding box, as its "%%BoundingBox:" comment gives it.
#pragma once

namespace folvane {

/// Lower left and upper right corner, PostScript points.
struct BoundingBox {
  int llx = 0;
  int lly = 0;
  int urx = 0;
  int ury = 0;

  bool operator==(const BoundingBox&) const = default;
};

}  // namespace folvane
