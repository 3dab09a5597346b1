// The page properties window: one page position's scales, size, crops, rotation
// and name beside the window that owns it, always on top and not modal. It
// shows the page properties logic and forwards each event to it; the logic tells
// the owner.
#pragma once

#include <QDialog>
#include <array>

#include "templates/page_properties.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace folvane::ui {

class PagePropertiesView final : public QDialog {
 public:
  explicit PagePropertiesView(PageProperties& properties, QWidget* parent = nullptr);
  ~PagePropertiesView() override;

  /// Stands over `owner`'s window (nullptr: none), so that it takes input while
  /// that window is modal.
  void SetOwnerWindow(QWidget* owner);
  QLineEdit* box(PageProperties::Box b) const { return boxes_[static_cast<std::size_t>(b)]; }

  /// Escape is the close box.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Refresh();

  PageProperties& properties_;
  std::array<QLineEdit*, PageProperties::kBoxCount> boxes_{};
  QButtonGroup* rotate_ = nullptr;
  QCheckBox* keep_custom_ = nullptr;
  int select_requests_ = 0;
  bool placed_ = false;
};

}  // namespace folvane::ui
