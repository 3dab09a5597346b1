// The platform dialogs that logic opens, as small interfaces, and the bundle of
// them that every window's logic is given. The GUI passes Qt dialogs, tests pass
// scripted ones. A window that needs a further dialog (a folder, an input box)
// adds its interface here.
#pragma once

#include <string>

#include "core/open_file_dialog.h"
#include "core/operator.h"
#include "core/save_dialog.h"

namespace folvane {

/// A character format as the font dialog edits it.
struct Font {
  std::string family;
  double point_size = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  bool fixed_pitch = false;  ///< any fixed-pitch family will do when `family` is missing

  bool operator==(const Font&) const = default;
};

class FontDialog {
 public:
  virtual ~FontDialog() = default;
  /// Shows the dialog starting with `font`; true with the chosen font in it.
  virtual bool Ask(Font& font) = 0;
};

/// The system's print and printer set-up dialogs, over one chosen printer.
class PrintDialog {
 public:
  virtual ~PrintDialog() = default;
  /// The print dialog: true when the operator confirmed printing.
  virtual bool Ask() = 0;
  /// The printer set-up dialog.
  virtual void Setup() = 0;
};

/// Everything a window's logic may show besides its own window.
struct Dialogs {
  Operator& op;
  OpenFileDialog& open;
  SaveDialog& save;
  FontDialog& font;
  PrintDialog& print;
};

}  // namespace folvane
