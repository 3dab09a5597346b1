// A Template body as the engine reads it, section by section, for showing and
// checking a Template: each section's tag, sheet line, imposition depth and items.
// The sections are found the way the run meets them: a section ends with its item
// of position 3, and the next one begins where that item's line ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/token_reader.h"
#include "engine/run_state.h"

namespace folvane {

struct ListedItem {
  TemplateItem item;
  std::string page_file;
  int page_number = 0;
  bool has_scale = false;  ///< the line carried ScaleX and ScaleY
};

struct ListedSection {
  std::uint64_t offset = 0;  ///< where its section line begins
  std::string tag;           ///< the rest of its section line, e.g. "Default 1"
  double sheet_line_width = 0.0;
  double sheet_line_height = 0.0;
  int grip_code = 0;
  double short_side = 0.0;
  double long_side = 0.0;
  double imposition_depth = 0.0;
  std::vector<ListedItem> items;
};

struct BodyListing {
  int version = 4;
  std::vector<ListedSection> sections;
};

/// Reads the whole body of the Template in `in` through the engine's body reader.
BodyListing ListBody(TokenReader& in);

}  // namespace folvane
