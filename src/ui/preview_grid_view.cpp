/*
 * Draws the template editor's preview grid with child widgets over it: a name box per cell, a box
 * per gutter, a check box per row box, a turn button per column button, and two read-only sheet
 * size boxes. Refresh fetches a fresh grid from the editor. It rebuilds the widgets only when the
 * row or column count has changed, and otherwise moves and updates them in place. paintEvent draws
 * the pictures and bars from the same grid. Widget i belongs to grid entry i of its list, and
 * clicks and edits go straight to the editor.
 */
#include "ui/preview_grid_view.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "ui/qt_text.h"
#include "ui/quiet_children.h"
#include "ui/template_pictures.h"

namespace folvane::ui {
namespace {

// Object names tell the gutter boxes apart: the column gutter with index 2 is ColumnGutter2, and
// the two margins have fixed names.
QString GutterName(GutterRef ref) {
  switch (ref.kind) {
    case GutterKind::Column: return QString("ColumnGutter%1").arg(ref.index);
    case GutterKind::Row: return QString("RowGutter%1").arg(ref.index);
    case GutterKind::MarginRight: return "MarginRight";
    case GutterKind::MarginBottom: return "MarginBottom";
  }
  return {};
}

// The name box colour for a cell; a value outside the switch falls back to white.
QColor NameColour(NameBoxColour colour) {
  switch (colour) {
    case NameBoxColour::Aqua: return QColor(0, 255, 255);
    case NameBoxColour::Yellow: return QColor(255, 255, 0);
    case NameBoxColour::Red: return QColor(255, 0, 0);
  }
  return Qt::white;
}

// A gutter box's background by its mark: white when normal, tinted while choosing or when it holds
// a bar.
QColor MarkColour(GutterMark mark) {
  switch (mark) {
    case GutterMark::Normal: return Qt::white;
    case GutterMark::Choosing: return QColor(255, 236, 140);
    case GutterMark::HoldsBar: return QColor(190, 230, 255);
  }
  return Qt::white;
}

void SetBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  // Skips setPalette when the colour already matches, since each Refresh calls this for every box;
  // the text is made black together with the new background.
  if (palette.color(QPalette::Base) == colour) return;
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Text, Qt::black);
  widget->setPalette(palette);
}

void SetText(QLineEdit* box, const std::string& text) {
  const QString shown = Q(text);
  // Only a changed text is written, so a refresh bringing back the same text does not disturb
  // typing in a focused box.
  if (box->text() == shown) return;
  box->setText(shown);
  // A narrow box shows the beginning of a long name.
  if (!box->hasFocus()) box->setCursorPosition(0);
}

}  // namespace

PreviewGridView::PreviewGridView(TemplateEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
  setObjectName("PreviewGrid");
  setFixedSize(kGridPanelWidth, kGridPanelHeight);
  // A click on a picture takes the focus, so a name box being typed in is left
  // (and taken) before the click counts.
  setFocusPolicy(Qt::ClickFocus);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(236, 239, 243));
  setPalette(palette);
}

PreviewGridView::~PreviewGridView() { DisconnectChildren(*this); }

QLineEdit* PreviewGridView::MakeBox(const QString& name) {
  auto* box = new QLineEdit(this);
  box->setObjectName(name);
  box->setAcceptDrops(false);  // files dropped here are the window's drops
  box->setAlignment(Qt::AlignCenter);
  // A child created after the grid is already shown stays hidden until it is shown explicitly.
  box->show();
  return box;
}

void PreviewGridView::Rebuild() {
  // The old widgets may be in the middle of a signal (a box being left): they go
  // once control is back in the event loop, and are silent and nameless till then.
  auto retire = [this](QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->setObjectName(QString());
    // Drops every connection from the widget to this view, so a late signal does not reach the
    // editor with an outdated index.
    widget->disconnect(this);
    widget->removeEventFilter(this);
    widget->deleteLater();
  };
  for (QWidget* w : name_boxes_) retire(w);
  for (QWidget* w : gutter_boxes_) retire(w);
  for (QWidget* w : row_boxes_) retire(w);
  for (QWidget* w : column_buttons_) retire(w);
  retire(sheet_width_);
  retire(sheet_depth_);
  name_boxes_.clear();
  gutter_boxes_.clear();
  row_boxes_.clear();
  column_buttons_.clear();

  QFont bold = font();
  bold.setBold(true);
  for (const GridCell& cell : grid_.cells) {
    // Box names count from 1, so cell index 0 is NameBox1.
    QLineEdit* box = MakeBox(QString("NameBox%1").arg(cell.index + 1));
    box->setFrame(false);
    box->setFont(bold);
    box->setMaxLength(static_cast<int>(kMaxNameLength));
    const int index = cell.index;
    connect(box, &QLineEdit::textEdited, this,
            [this, index](const QString& text) { editor_.NameBoxEdited(index, S(text)); });
    connect(box, &QLineEdit::editingFinished, this, [this, index] { editor_.NameBoxLeft(index); });
    name_boxes_.push_back(box);
  }
  for (const GridGutterBox& gutter : grid_.gutters) {
    QLineEdit* box = MakeBox(GutterName(gutter.ref));
    const GutterRef ref = gutter.ref;
    connect(box, &QLineEdit::textEdited, this,
            [this, ref](const QString& text) { editor_.GutterBoxEdited(ref, S(text)); });
    connect(box, &QLineEdit::editingFinished, this, [this, ref] { editor_.GutterBoxLeft(ref); });
    // The filter lets eventFilter below see mouse presses on gutter boxes.
    box->installEventFilter(this);
    gutter_boxes_.push_back(box);
  }
  for (const GridRowBox& row : grid_.row_boxes) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QString("RowTurned%1").arg(row.row));
    const int r = row.row;
    connect(box, &QCheckBox::clicked, this, [this, r](bool checked) {
      editor_.RowBoxClick(r, checked);
    });
    box->show();
    row_boxes_.push_back(box);
  }
  for (const GridColumnButton& column : grid_.column_buttons) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString("ColumnTurn%1").arg(column.column));
    button->setToolTip("Turn every page of this column a quarter turn");
    button->setAutoDefault(false);
    // Clicking a turn button leaves the keyboard focus where it is.
    button->setFocusPolicy(Qt::NoFocus);
    const int c = column.column;
    connect(button, &QPushButton::clicked, this, [this, c] { editor_.ColumnButtonClick(c); });
    button->show();
    column_buttons_.push_back(button);
  }
  sheet_width_ = MakeBox("SheetWidth");
  sheet_depth_ = MakeBox("SheetDepth");
  // The sheet size boxes only display values; they take no focus and no typing.
  for (QLineEdit* box : {sheet_width_, sheet_depth_}) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
  }
  sheet_width_->setToolTip("Sheet width");
  sheet_depth_->setToolTip("Sheet depth");
  // Records the shape this set of widgets was built for, which Refresh compares against.
  shown_rows_ = grid_.rows;
  shown_cols_ = grid_.columns;
}

void PreviewGridView::Refresh() {
  grid_ = editor_.Grid();
  // Widgets are rebuilt only when the row or column count differs from the built shape; otherwise
  // they are moved and updated, so a box being typed in survives a refresh.
  if (grid_.rows != shown_rows_ || grid_.columns != shown_cols_) Rebuild();
  // Small grids keep the window's font; a zoomed grid uses a smaller one.
  QFont small = font();
  // Below zoom 0.9 the font shrinks to 80 percent, but not below 6 points: 10 points gives 8, and
  // 7 points gives 6.
  if (grid_.zoom < 0.9) small.setPointSizeF(std::max(6.0, font().pointSizeF() * 0.8));
  // Each loop stops at the shorter of the grid's list and the matching widget list.
  for (std::size_t i = 0; i < grid_.cells.size() && i < name_boxes_.size(); ++i) {
    const GridCell& cell = grid_.cells[i];
    QLineEdit* box = name_boxes_[i];
    box->setGeometry(ToQRect(cell.name_box));
    QFont bold = small;
    bold.setBold(true);
    box->setFont(bold);
    SetText(box, cell.name);
    SetBackground(box, NameColour(cell.colour));
  }
  for (std::size_t i = 0; i < grid_.gutters.size() && i < gutter_boxes_.size(); ++i) {
    const GridGutterBox& gutter = grid_.gutters[i];
    QLineEdit* box = gutter_boxes_[i];
    box->setGeometry(ToQRect(gutter.rect));
    box->setFont(small);
    SetText(box, gutter.text);
    SetBackground(box, MarkColour(gutter.mark));
  }
  for (std::size_t i = 0; i < grid_.row_boxes.size() && i < row_boxes_.size(); ++i) {
    const GridRowBox& row = grid_.row_boxes[i];
    row_boxes_[i]->setGeometry(ToQRect(row.rect));
    row_boxes_[i]->setFont(small);
    row_boxes_[i]->setText(Q(row.caption));
    row_boxes_[i]->setChecked(row.checked);
  }
  for (std::size_t i = 0; i < grid_.column_buttons.size() && i < column_buttons_.size(); ++i) {
    column_buttons_[i]->setGeometry(ToQRect(grid_.column_buttons[i].rect));
  }
  sheet_width_->setGeometry(ToQRect(grid_.sheet_width_box));
  sheet_depth_->setGeometry(ToQRect(grid_.sheet_depth_box));
  SetText(sheet_width_, grid_.sheet_width);
  SetText(sheet_depth_, grid_.sheet_depth);
  setCursor(GridCursor(editor_.cursor()));
  // update schedules a repaint, so paintEvent draws the pictures and bars of the new grid.
  update();
}

// Searches by the cell's own index, not by its position, and returns nullptr when no cell has that
// index.
QLineEdit* PreviewGridView::name_box(int index) const {
  for (std::size_t i = 0; i < grid_.cells.size() && i < name_boxes_.size(); ++i) {
    if (grid_.cells[i].index == index) return name_boxes_[i];
  }
  return nullptr;
}

QLineEdit* PreviewGridView::gutter_box(GutterRef ref) const {
  for (std::size_t i = 0; i < grid_.gutters.size() && i < gutter_boxes_.size(); ++i) {
    if (grid_.gutters[i].ref == ref) return gutter_boxes_[i];
  }
  return nullptr;
}

void PreviewGridView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (const GridCell& cell : grid_.cells) {
    // Pictures are drawn first, then the bars on top of them.
    DrawPositionPicture(painter, ToQRect(cell.picture), cell.picture_kind, cell.highlighted);
  }
  for (const GridBar& bar : grid_.bars) DrawColourBar(painter, ToQRect(bar.rect), bar.horizontal);
}

void PreviewGridView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  if (const GridCell* cell = grid_.CellAt(at.x(), at.y())) {
    // Only a left press on a cell reaches the editor, together with whether Shift was held;
    // presses elsewhere are ignored.
    editor_.PictureClick(cell->index, event->modifiers().testFlag(Qt::ShiftModifier));
  }
}

void PreviewGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  if (const GridCell* cell = grid_.CellAt(at.x(), at.y())) editor_.PictureDoubleClick(cell->index);
}

bool PreviewGridView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // A press on a gutter box is reported to the editor, then passed to the base filter, which
    // does not consume it, so the box still receives the press and can take the focus.
    for (std::size_t i = 0; i < gutter_boxes_.size() && i < grid_.gutters.size(); ++i) {
      if (gutter_boxes_[i] == watched) {
        editor_.GutterBoxClick(grid_.gutters[i].ref);
        break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace folvane::ui
