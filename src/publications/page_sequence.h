// The page sequence check: the page number in every page name, and the pages that
// are out of sequence, duplicated or missing; and the logic of the status window
// that shows the result beside the publication editor and selects the offending
// pages in its page list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "publications/list_selection.h"
#include "publications/publication.h"

namespace folvane {

/// The digits after the first "_" of the name (or the first digits of a name
/// without one), as a decimal number; 0 without digits. File_07.eps gives 7,
/// a12_b3 gives 3, Cover.eps 0. Numbers beyond the int range are held to it.
int PageNumberOf(std::string_view name);

/// The check of a list of page numbers.
struct SequenceResult {
  bool out_of_sequence = false;
  bool duplicates = false;
  bool missing = false;
  /// ", 3, 7": every missing number; after the first kMaxMissingListed numbers
  /// the rest is summed up as ", ... (N more)".
  std::string missing_text;
  std::vector<int> sequence_pages;   ///< the pages of every out-of-sequence pair
  std::vector<int> duplicate_pages;  ///< the pages of every duplicate pair

  bool Any() const { return out_of_sequence || duplicates || missing; }
  /// The status window's message lines, in their order.
  std::vector<std::string> Lines() const;
};

inline constexpr int kMaxMissingListed = 100;

/// Checks the numbers in list order: neighbours that do not follow each other,
/// equal numbers, and the numbers from 1 to the largest that no page carries.
SequenceResult CheckSequence(const std::vector<int>& numbers);

/// The status window ("Publication ERROR Status") as data, with the check that
/// fills it. It reads the editor's pages and its "Show Alerter" box and selects
/// in the editor's page list.
class PageSequenceChecker {
 public:
  static constexpr const char* kCaption = "Publication ERROR Status";
  static constexpr const char* kLabel = "Errors found in scanning publication list:";

  PageSequenceChecker(const Publication& pub, ListSelection& page_selection, const bool& alert_on)
      : pub_(pub), selection_(page_selection), alert_on_(alert_on) {}

  /// Runs the check; true when a problem was found. mode 0 reports only, 1 selects
  /// the out-of-sequence pairs, 2 the duplicate pairs, when `select` is true. Does
  /// nothing and gives false while "Show Alerter" is cleared.
  bool CheckPages(int mode, bool select);
  /// CheckPages(0, false); hides the window when it finds nothing.
  bool CheckAndHide();

  bool Visible() const { return visible_; }
  void Show() { visible_ = true; }
  void Hide() { visible_ = false; }
  /// The message area (Memo1), one entry per line.
  const std::vector<std::string>& Memo() const { return memo_; }
  bool SeqButtonVisible() const { return result_.out_of_sequence; }
  bool DupButtonVisible() const { return result_.duplicates; }

  /// The window's buttons: Close, Show Dups, Show Sequence, Clear Selections.
  void CloseClick() { Hide(); }
  void DupBtnClick() { CheckPages(2, true); }
  void SeqBtnClick() { CheckPages(1, true); }
  void ClrBtnClick() { selection_.Clear(); }

 private:
  const Publication& pub_;
  ListSelection& selection_;
  const bool& alert_on_;
  bool visible_ = false;
  std::vector<std::string> memo_{"Memo1"};
  SequenceResult result_;
};

}  // namespace folvane
