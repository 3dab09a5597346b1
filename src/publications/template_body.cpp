#include "publications/template_body.h"

#include "core/text.h"

namespace folvane {
namespace {

bool BeginsWith(const std::string& token, char c) { return !token.empty() && token.front() == c; }

}  // namespace

BodyInput::BodyInput(TokenReader in) : in_(std::move(in)), body_(in_, state_, log_) {
  state_.Interactive = false;
}

void BodyInput::ReadSectionHeader(bool magic) {
  std::string token;
  if (magic) {
    body_.ReadVersion(token);
  } else {
    in_.ReadToken(token);
  }
  std::string line;
  while (BeginsWith(token, '/') && !in_.AtEnd()) {
    state_.HasScale = true;
    in_.ReadLineRest(line);
    in_.ReadToken(token);
  }
  tag_.clear();
  if (BeginsWith(token, '%')) {
    // As in the engine's pre-pass, a section line means item lines with scales:
    // merged Templates have no header lines, only section lines.
    state_.HasScale = true;
    in_.ReadLineRest(tag_);
    in_.ReadToken(token);
  }
  body_.ReadSheetLine(token);
}

std::string SheetLineText(const RunState& s) {
  return Format("%5.0f %5.2f / %d %5.2f %5.2f \\\r\n", s.SheetLineWidth, s.SheetLineHeight,
                s.GripCode, s.ShortSide, s.LongSide);
}

std::string ItemLineText(const RunState& s, double position) {
  const TemplateItem& i = s.Item;
  return Format(
      "%1.0f %6.2f %6.2f %5.2f %5.2f %5.2f %5.2f %3.0f %06.2f %5.2f %5.2f %5.2f %5.2f \"%s\"\r\n",
      position, i.ScaleX, i.ScaleY, i.fwidth, i.fdepth, i.xloc, i.yloc, i.angle, i.yposition,
      i.tswidth, i.tewidth, i.tcrop, i.bcrop, s.PageFile.c_str());
}

bool IsPlaceholder(const std::string& page_file) { return BeginsWith(page_file, '#'); }

int PlaceholderNumber(const std::string& page_file) {
  if (!IsPlaceholder(page_file)) return 0;
  // The "#" read as a blank: the conversion skips leading blanks anyway.
  return TruncatedInt(std::string_view(page_file).substr(1));
}

}  // namespace folvane
