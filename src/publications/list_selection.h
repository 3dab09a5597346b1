// The selection of a multi-select list view held as data: a mark per entry and
// the focused entry (the list's item index). Entry changes keep the marks with
// their entries.
#pragma once

#include <vector>

namespace folvane {

class ListSelection {
 public:
  int Size() const { return static_cast<int>(marks_.size()); }
  bool IsSelected(int index) const;
  void Select(int index, bool selected = true);
  /// Marks exactly the given entries.
  void SetSelected(const std::vector<int>& indices);
  bool Any() const;
  /// True when every entry is selected (also for an empty list).
  bool All() const;
  void Clear();
  void SelectAll();
  /// The selected entries in list order.
  std::vector<int> Selected() const;

  /// The focused entry, -1 for none.
  int Focused() const { return focused_; }
  void SetFocused(int index);

  /// Entry changes: a new unselected entry at `index`, the mark at `index`
  /// removed, all marks cleared for a list of `size` entries.
  void Insert(int index);
  void Erase(int index);
  void Reset(int size);

 private:
  void KeepFocusInside();

  std::vector<bool> marks_;
  int focused_ = -1;
};

}  // namespace folvane
