// The page list window: the pages of a merged Template with a tick each, the
// Selection box with Select and Clear All, and OK, which hands the ticked pages'
// sections to the section queue. Job setup shows it modally.
#pragma once

#include <QDialog>

#include "templates/page_list.h"

class QLineEdit;
class QListWidget;

namespace folvane::ui {

class PageListView final : public QDialog {
 public:
  explicit PageListView(PageList& list, QWidget* parent = nullptr);
  ~PageListView() override;

  QListWidget* list() const { return lines_; }

  /// The close box only hides the window.
  void reject() override;

 private:
  void Refresh();

  PageList& list_;
  QListWidget* lines_ = nullptr;
  QLineEdit* selection_ = nullptr;
};

}  // namespace folvane::ui
