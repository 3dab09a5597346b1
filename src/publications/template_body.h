// Reading and writing Template bodies as the publication code does: the section
// header (the "/" lines, the "%" section line with its tag, the sheet line), the
// sheet and item lines in the formats of merged Templates, and the number of a
// placeholder page name "#n".
#pragma once

#include <string>

#include "core/token_reader.h"
#include "engine/body_reader.h"
#include "engine/run_state.h"

namespace folvane {

/// An open Template body with its own reading state, so that two can be read at
/// once. The readers log nothing (Interactive is false).
class BodyInput {
 public:
  explicit BodyInput(TokenReader in);

  /// Reads the next section header: lines that begin with "/" are skipped, a line
  /// that begins with "%" gives the tag (the rest of that line, "" without one),
  /// then the sheet line. With `magic` the version is read first. Either kind of
  /// line sets HasScale, so item lines are read with their scale pair.
  void ReadSectionHeader(bool magic);
  /// The next item line; false at the end of the body.
  bool ReadItem() { return body_.ReadPageRecord(); }
  /// True when no further line can follow: the end of the input, or nothing but
  /// blanks and line ends. A section header is read only when this is false.
  bool Exhausted() { return in_.NothingLeft(); }

  RunState& state() { return state_; }
  const std::string& tag() const { return tag_; }

 private:
  TokenReader in_;
  RunState state_;
  NullRunLog log_;
  BodyReader body_;
  std::string tag_;
};

/// "%5.0f %5.2f / %d %5.2f %5.2f \" and CR LF, from the sheet line last read.
std::string SheetLineText(const RunState& state);
/// The item line of the item last read, with `position` in its place, in the
/// format of merged Templates, and CR LF.
std::string ItemLineText(const RunState& state, double position);

/// True when a page name is a placeholder: it begins with "#".
bool IsPlaceholder(const std::string& page_file);
/// The number of a placeholder: the rest after its "#" converted as a real and
/// truncated toward zero ("#12" gives 12, "#x" gives 0).
int PlaceholderNumber(const std::string& page_file);

}  // namespace folvane
