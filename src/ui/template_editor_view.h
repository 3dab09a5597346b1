// The Template editor window: the preview grid on the left, the panel of every
// control on the right, files dropped anywhere on the window. It shows the
// editor logic's state and forwards each event to it; closing goes through the
// logic's save question.
#pragma once

#include <QDialog>
#include <array>

#include "templates/template_editor.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace folvane::ui {

class PagePropertiesView;
class PreviewGridView;

class TemplateEditorView final : public QDialog {
 public:
  /// `properties` is the program's page properties window: while this window
  /// exists it stands over it, so it takes input while this one is modal.
  TemplateEditorView(TemplateEditor& editor, PagePropertiesView* properties,
                     QWidget* parent = nullptr);
  ~TemplateEditorView() override;

  PreviewGridView* grid() const { return grid_; }
  QLineEdit* box(EditorBox b) const { return boxes_[static_cast<std::size_t>(b)]; }

  /// Closing by the close box or Escape asks the logic first.
  void reject() override;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QWidget* BuildPanel();
  QPushButton* Button(const char* name, const char* caption);
  void Refresh(int changes);

  TemplateEditor& editor_;
  PagePropertiesView* properties_;
  PreviewGridView* grid_ = nullptr;
  std::array<QLineEdit*, kEditorBoxCount> boxes_{};
  std::array<QCheckBox*, 4> colour_bars_{};
  QButtonGroup* grip_ = nullptr;
  QButtonGroup* tools_ = nullptr;
  QComboBox* sections_ = nullptr;
  QComboBox* layout_ = nullptr;
  QLabel* sig_n_ = nullptr;
  QGroupBox* numbering_ = nullptr;
  QCheckBox* num_pairs_ = nullptr;
  QPushButton* impose_ = nullptr;
};

}  // namespace folvane::ui
