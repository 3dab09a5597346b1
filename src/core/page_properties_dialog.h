// The page properties dialog as logic sees it when it is shown modally: the
// fields it starts with and the fields the operator leaves in it. The GUI shows
// its dialog, tests answer from a script.
#pragma once

#include <array>
#include <string>

namespace folvane {

/// The dialog's fields. The six values are the texts of its edits PScaleX,
/// PScaleY, PWidth, PDepth, PCropX and PCropY, in that order.
struct PagePropertiesFields {
  std::string caption;
  std::array<std::string, 6> values;
  int rotation = 0;  ///< item of RotateGRP: 0, 90, 180 or -90 degrees
  std::string name;
  std::string browse_folder;  ///< where its Browse button starts
  bool keep_custom = false;   ///< the "Keep Custom" box

  bool operator==(const PagePropertiesFields&) const = default;
};

class PagePropertiesDialog {
 public:
  virtual ~PagePropertiesDialog() = default;
  /// Shows the dialog modally with `fields`; when it closes, `fields` holds what
  /// the operator left in it.
  virtual void ShowModal(PagePropertiesFields& fields) = 0;
};

}  // namespace folvane
