// The Template editor's preview grid: Folvane's own pictures of the page
// positions and colour bars painted where the logic's grid data puts them, with
// the name boxes, gutter and margin boxes, row check boxes, column buttons and
// sheet size boxes placed over it. Clicks, double clicks and box edits go to the
// editor logic.
#pragma once

#include <QWidget>
#include <vector>

#include "templates/template_editor.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace folvane::ui {

class PreviewGridView final : public QWidget {
 public:
  explicit PreviewGridView(TemplateEditor& editor, QWidget* parent = nullptr);
  ~PreviewGridView() override;

  /// Shows the editor's grid as it is now.
  void Refresh();
  /// The grid last shown.
  const PreviewGrid& grid() const { return grid_; }
  QLineEdit* name_box(int index) const;
  QLineEdit* gutter_box(GutterRef ref) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Rebuild();
  QLineEdit* MakeBox(const QString& name);

  TemplateEditor& editor_;
  PreviewGrid grid_;
  int shown_rows_ = -1;
  int shown_cols_ = -1;
  std::vector<QLineEdit*> name_boxes_;
  std::vector<QLineEdit*> gutter_boxes_;
  std::vector<QCheckBox*> row_boxes_;
  std::vector<QPushButton*> column_buttons_;
  QLineEdit* sheet_width_ = nullptr;
  QLineEdit* sheet_depth_ = nullptr;
};

}  // namespace folvane::ui
