/*
 * Builds the page list from a Template's body. Load reads each item through the engine's listing,
 * skips colour-bar items, and makes a sorted line of section number, file name and plate colour.
 * Clicks and the Selection box set ticks on the lines. OK recovers section numbers from the first
 * three characters of the ticked lines and hands them to append_to_queue. Every visible change is
 * reported through changed.
 */
#include "templates/page_list.h"

#include <algorithm>

#include "core/paths.h"
#include "core/text.h"
#include "core/token_reader.h"
#include "engine/body_listing.h"

namespace folvane {
namespace {

/// The list box's order: case does not count, then the bytes decide.
bool ListOrder(const PageList::Line& a, const PageList::Line& b) {
  const std::string ua = ToUpper(a.text);
  const std::string ub = ToUpper(b.text);
  // Lines that are equal apart from case fall back to byte order, and stable_sort keeps identical
  // lines in body order.
  return ua != ub ? ua < ub : a.text < b.text;
}

}  // namespace

PageList::PageList(const JobSettings& settings, Operator& op, PlateColourOf plate_colour)
    : settings_(settings), op_(op), plate_colour_(std::move(plate_colour)) {}

Message PageList::NotFound(const std::string& path) {
  return {"Filename NOT FOUND: ABORTING", path, Icon::Error, Buttons::Ok};
}

Message PageList::OpenError(const std::string& path) {
  return {path, "[LoadPageList] Error Opening hFile3", Icon::None, Buttons::OkCancel};
}

bool PageList::Load() {
  lines_.clear();
  section_count_ = 0;
  selection_.clear();
  // The emptied list is shown before any check, so a failed load leaves the window empty.
  Notify();
  if (NamePart(settings_.SourcePath).empty()) return false;
  const std::string path = FindWithExtension(settings_.SourcePath, ".IMP");
  if (!FileExists(path) || IsDirectory(path) || IsHeld(path)) {
    op_.Tell(NotFound(path));
    return false;
  }
  std::optional<TokenReader> in = TokenReader::Open(path);
  if (!in) {
    op_.Tell(OpenError(path));
    return false;
  }

  // The engine's reading of the body; a section ends with its item of position
  // 3, so the section of an item is one more than the sections ended before it.
  // A body without section lines (an old Template) lists its first section as 1.
  const BodyListing body = ListBody(*in);
  int section = 1;
  std::vector<std::string> colours;
  for (const ListedSection& listed : body.sections) {
    for (const ListedItem& item : listed.items) {
      const std::string file = NamePart(item.page_file);
      if (settings_.ColourBarName.empty() || !EqualsIgnoreCase(file, settings_.ColourBarName)) {
        const std::string colour = plate_colour_ ? plate_colour_(section) : "";
        // The text is "%03d" followed by four blanks, so the file name starts at character 7.
        // TickedSections relies on the first three characters being the section number.
        lines_.push_back({colour.empty()
                              ? Format("%03d    %s", section, file.c_str())
                              : Format("%03d    %s    %s", section, file.c_str(), colour.c_str()),
                          false});
      }
      // Colour-bar items are not listed but still end their section, so the section numbering
      // stays in step with the body.
      if (item.item.position == 3) {
        ++section_count_;
        ++section;
      }
    }
  }
  std::stable_sort(lines_.begin(), lines_.end(), ListOrder);
  Notify();
  return true;
}

void PageList::LineClick(int index) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  Line& line = lines_[static_cast<std::size_t>(index)];
  line.ticked = !line.ticked;
  Notify();
}

void PageList::SelectionEdited(const std::string& text) { selection_ = text; }

void PageList::SelectClick() {
  while (!selection_.empty()) {
    const std::size_t blank = selection_.find(' ');
    const std::string identifier = selection_.substr(0, blank);
    selection_ = blank == std::string::npos ? "" : selection_.substr(blank + 1);
    // Two blanks in a row give an empty identifier, which is skipped instead of ticking every
    // line.
    if (identifier.empty()) continue;
    for (Line& line : lines_) {
      // The search starts at kFirstSearched, inside the blanks after the section number, so typing
      // 002 never matches the number itself.
      if (line.text.find(identifier, kFirstSearched) != std::string::npos) line.ticked = true;
    }
  }
  Notify();
}

void PageList::ClearAllClick() {
  for (Line& line : lines_) line.ticked = false;
  Notify();
}

std::vector<int> PageList::TickedSections() const {
  std::vector<int> sections;
  // section_count_ counts only sections closed by a position-3 item, so a ticked line in a section
  // left open is not returned.
  for (int n = 1; n <= section_count_; ++n) {
    const bool ticked = std::any_of(lines_.begin(), lines_.end(), [n](const Line& line) {
      return line.ticked && LeadingInt(std::string_view(line.text).substr(0, 3)) == n;
    });
    if (ticked) sections.push_back(n);
  }
  return sections;
}

void PageList::OKClick() {
  std::string appended;
  for (const int n : TickedSections()) appended += Format(" %d", n);
  // With nothing ticked the queue is left alone, but the window still closes.
  if (!appended.empty() && append_to_queue) append_to_queue(appended);
  visible_ = false;
  Notify();
}

void PageList::Notify() {
  if (changed) changed();
}

}  // namespace folvane
