/*
 * Counts the distinct placeholder numbers in a Template body and copies the first placeholder's
 * scales, size and crops into the publication's GlobalPage. The first section header is read with
 * its version, then item lines, and a further header after each section end while input remains.
 */
#include "publications/template_pages.h"

#include <vector>

#include "core/paths.h"
#include "publications/template_body.h"

namespace folvane {

Message FileNotFoundMessage(const std::string& path) {
  return {"Filename NOT FOUND: ABORTING", path, Icon::Error, Buttons::Ok};
}

Message OpeningErrorMessage(const std::string& path, Buttons buttons) {
  return {path, "Error Opening hFile3", Icon::None, buttons};
}

int CountTemplatePages(const std::string& path, Publication& pub, Operator& op) {
  std::vector<bool> counted(kMaxPlaceholder + 1, false);
  // Cleared before any file check, so a failed count also leaves GlobalPage invalid.
  pub.GlobalPageValid = false;
  if (!FileExists(path) || IsDirectory(path) || IsHeld(path)) {
    op.Tell(FileNotFoundMessage(path));
    return -1;
  }
  std::optional<TokenReader> opened = TokenReader::Open(path);
  if (!opened) {
    op.Tell(OpeningErrorMessage(path, Buttons::Ok));
    return 0;
  }
  BodyInput body(std::move(*opened));
  body.ReadSectionHeader(true);
  int count = 0;
  while (body.ReadItem()) {
    const RunState& s = body.state();
    if (IsPlaceholder(s.PageFile)) {
      if (!pub.GlobalPageValid) {
        PublicationPage& g = pub.GlobalPage;
        g.ScaleX = s.Item.ScaleX;
        g.ScaleY = s.Item.ScaleY;
        g.Width = s.Item.fwidth;
        g.Depth = s.Item.fdepth;
        g.CropX = s.Item.xloc;
        g.CropY = s.Item.yloc;
        pub.GlobalPageValid = true;
      }
      const int n = PlaceholderNumber(s.PageFile);
      // Numbers outside 1..kMaxPlaceholder ("#x" gives 0) are skipped, and a repeat such as "#3"
      // on front and back counts once.
      if (n >= 1 && n <= kMaxPlaceholder && !counted[static_cast<std::size_t>(n)]) {
        counted[static_cast<std::size_t>(n)] = true;
        ++count;
      }
    }
    // Skipping the header read at the end keeps a trailing section end from reading past the body.
    if (s.SectionEnd && !body.Exhausted()) body.ReadSectionHeader(false);
  }
  return count;
}

}  // namespace folvane
