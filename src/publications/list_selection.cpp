/*
 * Keeps one boolean mark per list entry plus a focused index, and answers every selection query
 * from the marks. Select and IsSelected ignore indices outside the list, so SetSelected drops
 * them. SetFocused and Erase pull the focus back inside through KeepFocusInside, while Reset
 * clears both marks and focus.
 */
#include "publications/list_selection.h"

#include <algorithm>

namespace folvane {

bool ListSelection::IsSelected(int index) const {
  return index >= 0 && index < Size() && marks_[static_cast<std::size_t>(index)];
}

void ListSelection::Select(int index, bool selected) {
  if (index >= 0 && index < Size()) marks_[static_cast<std::size_t>(index)] = selected;
}

void ListSelection::SetSelected(const std::vector<int>& indices) {
  Clear();
  for (const int index : indices) Select(index);
}

bool ListSelection::Any() const { return std::find(marks_.begin(), marks_.end(), true) != marks_.end(); }

bool ListSelection::All() const {
  return std::find(marks_.begin(), marks_.end(), false) == marks_.end();
}

void ListSelection::Clear() { std::fill(marks_.begin(), marks_.end(), false); }

void ListSelection::SelectAll() { std::fill(marks_.begin(), marks_.end(), true); }

std::vector<int> ListSelection::Selected() const {
  std::vector<int> selected;
  for (int i = 0; i < Size(); ++i) {
    if (marks_[static_cast<std::size_t>(i)]) selected.push_back(i);
  }
  return selected;
}

void ListSelection::SetFocused(int index) {
  focused_ = index;
  KeepFocusInside();
}

void ListSelection::Insert(int index) {
  // An index past either end is clamped, so Insert(-5) prepends and Insert(100) appends.
  index = std::clamp(index, 0, Size());
  marks_.insert(marks_.begin() + index, false);
}

void ListSelection::Erase(int index) {
  if (index < 0 || index >= Size()) return;
  marks_.erase(marks_.begin() + index);
  KeepFocusInside();
}

void ListSelection::Reset(int size) {
  marks_.assign(static_cast<std::size_t>(std::max(size, 0)), false);
  focused_ = -1;
}

// Focus past the end moves to the last entry: with size 3, focus 5 becomes 2. An empty list gives
// -1.
void ListSelection::KeepFocusInside() {
  if (focused_ >= Size()) focused_ = Size() - 1;
  if (focused_ < -1) focused_ = -1;
}

}  // namespace folvane
