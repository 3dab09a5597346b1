// The body of a Template file: for every section its section line, its sheet line
// and one item line per colour bar and page position, column by column, which the
// imposition engine reads to place the pages. The body always describes the sheet
// with its long side across: a Template deeper than wide is written turned a
// quarter turn counter-clockwise.
#pragma once

#include <string>
#include <string_view>

#include "templates/template.h"

namespace folvane {

/// `GripCode` of the written sheet (1 bottom, 2 left, 3 top, 4 right, 0 none) for
/// a `GripPos`, on a landscape or a turned (portrait) sheet.
int GripCodeFor(int grip_pos, bool portrait);

/// Appends the body of every section to `text`. The sheet size, the choice of the
/// landscape or portrait writer and the imposed height come from section 1's
/// stored values; each section brings its own tag, bars, gutter bar, grip and
/// names. Colour-bar items carry `colour_bar_name`.
void WriteBody(const Template& t, std::string_view colour_bar_name, std::string& text);

}  // namespace folvane
