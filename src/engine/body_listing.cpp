/*
 * Lists a Template body by driving BodyReader over the caller's TokenReader, with a throwaway
 * RunState and a NullRunLog. After the version and any "/" header lines, each section is first
 * measured by ComputeImpositionDepth. It is then read again from its start for its "%" tag, its
 * sheet line and its items, up to the item of position 3 or the end of input.
 */
#include "engine/body_listing.h"

#include "core/progress.h"
#include "engine/body_reader.h"

namespace folvane {

BodyListing ListBody(TokenReader& in) {
  BodyListing listing;
  RunState state;  // not Interactive: nothing is logged
  NullRunLog log;
  BodyReader body(in, state, log);

  std::string token;
  std::string line;
  body.ReadVersion(token);
  listing.version = state.TemplateVersion;
  std::uint64_t start = body.LastTokenOffset();
  // Header "/" lines make every item carry two scale values; start moves past each of them.
  while (!token.empty() && token.front() == '/') {
    state.HasScale = true;
    in.ReadLineRest(line);
    start = in.Position();
    in.ReadToken(token);
  }

  int pages_before = 0;
  for (;;) {
    ListedSection section;
    section.offset = start;
    body.ComputeImpositionDepth(start);
    section.imposition_depth = state.ImpositionDepth;

    in.Seek(start);
    in.ReadToken(token);
    if (!token.empty() && token.front() == '%') {
      in.ReadLineRest(line);
      section.tag = line;
      in.ReadToken(token);
    }
    body.ReadSheetLine(token);
    section.sheet_line_width = state.SheetLineWidth;
    section.sheet_line_height = state.SheetLineHeight;
    section.grip_code = state.GripCode;
    section.short_side = state.ShortSide;
    section.long_side = state.LongSide;

    // ComputeImpositionDepth resets PageNumber to 0, so the count carried over from earlier
    // sections is put back.
    state.PageNumber = pages_before;
    state.SectionEnd = false;
    while (!in.AtEnd() && !state.SectionEnd) {
      if (!body.ReadPageRecord()) continue;
      section.items.push_back({state.Item, state.PageFile, state.PageNumber, state.HasScale});
    }
    pages_before = state.PageNumber;
    listing.sections.push_back(std::move(section));
    start = in.Position();
    if (in.AtEnd() || in.NothingLeft()) break;
  }
  return listing;
}

}  // namespace folvane
