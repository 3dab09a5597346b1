/*
 * Reads a Template body token by token through Next, which records where each token began. Results
 * go into the shared RunState rather than into return values. ComputeImpositionDepth reads a whole
 * section ahead and then seeks back, so ReadPageRecord can read the same items afterwards. Log
 * lines reach the log only while Interactive is set.
 */
#include "engine/body_reader.h"

#include "core/text.h"

namespace folvane {
namespace {

bool BeginsWith(std::string_view token, char c) { return !token.empty() && token.front() == c; }

constexpr const char* kMagicV5 = "VexoV5.0";
constexpr const char* kMagicV6 = "VexoV6.0";

}  // namespace

const std::string& BodyReader::Next() {
  last_token_offset_ = in_.Position();
  in_.ReadToken(token_);
  return token_;
}

double BodyReader::NextReal() { return ToReal(Next()); }

void BodyReader::Log(std::string_view line) {
  if (state_.Interactive) log_.Log(line);
}

void BodyReader::ReadVersion(std::string& token) {
  const std::string& magic = Next();
  if (magic == kMagicV6) {
    state_.TemplateVersion = 6;
  } else if (magic == kMagicV5) {
    state_.TemplateVersion = 5;
  } else {
    state_.TemplateVersion = 4;
  }
  // For version 4 the first token is itself returned; for 5 and 6 the magic is dropped and the
  // token after it is returned.
  if (state_.TemplateVersion != 4) Next();
  token = token_;
}

void BodyReader::ReadSheetLine(std::string_view first_token) {
  state_.SheetLineWidth = ToReal(first_token);
  state_.SheetLineHeight = NextReal();
  if (state_.TemplateVersion != 6) return;
  // Kept so that, with no "/" extension, the token read ahead can be given back by seeking to
  // where it began.
  const std::uint64_t before = in_.Position();
  if (!BeginsWith(Next(), '/')) {
    in_.Seek(before);
    return;
  }
  state_.GripCode = LeadingInt(Next());
  state_.ShortSide = NextReal();
  state_.LongSide = NextReal();
  // Up to the backslash, past a plate colour and angle; a line that never ends in
  // one stops at the end of the input.
  do {
    Next();
  } while (!BeginsWith(token_, '\\') && !in_.AtEnd());
}

void BodyReader::ReadItemValues() {
  TemplateItem& item = state_.Item;
  item.fwidth = NextReal();
  item.fdepth = NextReal();
  item.xloc = NextReal();
  item.yloc = NextReal();
  item.angle = NextReal();
  item.yposition = NextReal();
  item.tswidth = NextReal();
  item.tewidth = NextReal();
  item.tcrop = NextReal();
  item.bcrop = NextReal();
}

bool BodyReader::ReadPageRecord() {
  if (in_.AtEnd()) return false;
  Next();
  while (BeginsWith(token_, '/')) {
    state_.HasScale = true;
    in_.ReadLineRest(line_);
    Next();
  }
  if (BeginsWith(token_, '%')) {
    in_.ReadLineRest(line_);
    state_.SignatureTitle = "Signature Named " + line_;
    Log(state_.SignatureTitle);
    Next();
  }
  state_.Item.position = ToReal(token_);
  // Position 3 marks a section's last item; SectionEnd is set even when the line then proves to be
  // cut short.
  state_.SectionEnd = state_.Item.position == 3.0;
  // Returning here keeps PageNumber unchanged for a line that has no values.
  if (in_.AtEnd()) return false;

  ++state_.PageNumber;
  Log(Format("Loading Parameters - Page: %d", state_.PageNumber));
  if (state_.HasScale) {
    state_.Item.ScaleX = NextReal();
    state_.Item.ScaleY = NextReal();
    Log(Format("Scale %g %g", state_.Item.ScaleX, state_.Item.ScaleY));
  }
  ReadItemValues();
  // A line cut short by the end of the file has no name: it is no item.
  if (in_.AtEnd()) return false;
  state_.PageFile = Next();
  return true;
}

bool BodyReader::ComputeImpositionDepth(std::uint64_t offset) {
  Log(Format("Total Sections = %d", state_.SectionCount));
  state_.ImpositionDepth = 0.0;
  state_.PageNumber = 0;
  state_.SectionEnd = false;
  in_.Seek(offset);

  Next();
  while (BeginsWith(token_, '/')) {
    state_.HasScale = true;
    in_.ReadLineRest(line_);
    Next();
  }
  if (BeginsWith(token_, '%')) {
    state_.HasScale = true;
    in_.ReadLineRest(line_);
    Next();
  }
  ReadSheetLine(std::string(token_));

  TemplateItem& item = state_.Item;
  // Unlike ReadPageRecord, "/" and "%" lines are not looked for between items; an item of position
  // 3 ends the section and is then summed as position 1.
  while (!in_.AtEnd() && !state_.SectionEnd) {
    item.position = NextReal();
    if (in_.AtEnd()) break;
    if (state_.HasScale) {
      Next();
      Next();
    }
    ReadItemValues();
    state_.PageFile = Next();
    if (item.position == 3.0) {
      state_.SectionEnd = true;
      item.position = 1.0;
    }
    if (item.position != 1.0) continue;
    // Only position 1 items add to the depth, and only at 0, 180, 90 or -90 degrees. Example:
    // tswidth 3, tewidth 3 and fwidth 210 at angle 0 add 216; at 90 with fdepth 297 they add 303.
    if (item.angle == 0.0 || item.angle == 180.0) {
      state_.ImpositionDepth += item.tswidth + item.tewidth + item.fwidth;
    } else if (item.angle == 90.0 || item.angle == -90.0) {
      state_.ImpositionDepth += item.tswidth + item.tewidth + item.fdepth;
    }
  }
  in_.Seek(offset);
  return true;
}

}  // namespace folvane
