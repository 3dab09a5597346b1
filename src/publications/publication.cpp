/*
 * Turns publication values into the text the editor shows and joins folders to names. The
 * functions only read their arguments, except TakeProperties, which overwrites the property fields
 * of its target.
 */
#include "publications/publication.h"

#include "core/text.h"

namespace folvane {

const char* BindingName(int binding) {
  switch (binding) {
    case kSaddleStitch:
      return "Saddle Stitch";
    case kPerfectBind:
      return "Perfect Bind";
    case kCutNStack:
      return "CutNStack";
    default:
      return "";
  }
}

// Reserved, Directory and Name of `to` stay as they were, so the page keeps its own file.
void TakeProperties(const PublicationPage& from, PublicationPage& to) {
  to.Custom = from.Custom;
  to.ScaleX = from.ScaleX;
  to.ScaleY = from.ScaleY;
  to.Width = from.Width;
  to.Depth = from.Depth;
  to.CropX = from.CropX;
  to.CropY = from.CropY;
  to.Rotation = from.Rotation;
}

bool IsBlankEntry(const PublicationTemplate& entry) { return entry.Name == kBlankName; }

int TemplatePageTotal(const Publication& pub) {
  // Counts are bounded (256 entries of at most 4608 pages), so the sum fits.
  int total = 0;
  for (const PublicationTemplate& entry : pub.Templates) total += entry.PageCount;
  return total;
}

std::string TemplateListLine(int index, const PublicationTemplate& entry) {
  // Index 0 of an entry "X.imp" with 4 pages gives "    1: X.imp  Pages: 4".
  return Format("%5u: %s  Pages: %d", static_cast<unsigned>(index + 1), entry.Name.c_str(),
                entry.PageCount);
}

std::string PageListLine(int index, const PublicationPage& page) {
  return Format("%5u: %s", static_cast<unsigned>(index + 1), page.Name.c_str());
}

std::string JoinFolder(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  // A folder already ending in "/" gets no second separator: "d/" and "d" both give "d/a" with the
  // name "a".
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace folvane
