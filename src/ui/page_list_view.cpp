/*
 * Builds the page list dialog over a PageList and keeps it a mirror of that logic. Each click and
 * edit is forwarded, and the logic's changed callback redraws the lines and the selection text
 * through Refresh. The view keeps no ticks of its own: a line's check mark is whatever the logic
 * reports. The callback is installed at the end of construction and cleared in the destructor, so
 * the logic does not call into a destroyed view.
 */
#include "ui/page_list_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qt_text.h"
#include "ui/quiet_children.h"

namespace folvane::ui {

PageListView::PageListView(PageList& list, QWidget* parent) : QDialog(parent), list_(list) {
  setObjectName("PageList");
  setWindowTitle(PageList::kCaption);

  auto* label = new QLabel(PageList::kLabel);
  label->setObjectName("Label");
  lines_ = new QListWidget;
  lines_->setObjectName("SelectedPageList");
  QFont fixed("Monospace");
  fixed.setStyleHint(QFont::TypeWriter);
  lines_->setFont(fixed);
  // A click anywhere on a line toggles its tick (the logic does; the list only
  // shows it).
  connect(lines_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { list_.LineClick(lines_->row(item)); });
  selection_ = new QLineEdit;
  selection_->setObjectName("Selection");
  selection_->setPlaceholderText(PageList::kSelectionHint);
  selection_->setToolTip(PageList::kSelectionHint);
  connect(selection_, &QLineEdit::textEdited, this,
          [this](const QString& text) { list_.SelectionEdited(S(text)); });
  auto button = [](const char* name, const char* caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    // No button becomes default, so Return in the Selection box is handled only by its
    // returnPressed connection, which runs Select.
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* select = button("SelectBtn", PageList::kSelectCaption);
  QPushButton* clear = button("ClearAll", PageList::kClearAllCaption);
  QPushButton* ok = button("OKbtn", PageList::kOkCaption);
  connect(select, &QPushButton::clicked, this, [this] { list_.SelectClick(); });
  connect(selection_, &QLineEdit::returnPressed, this, [this] { list_.SelectClick(); });
  connect(clear, &QPushButton::clicked, this, [this] { list_.ClearAllClick(); });
  connect(ok, &QPushButton::clicked, this, [this] {
    // The logic handles OK before the dialog closes as accepted.
    list_.OKClick();
    QDialog::accept();
  });

  auto* row = new QHBoxLayout;
  row->addWidget(selection_, 1);
  row->addWidget(select);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clear);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(lines_, 1);
  layout->addLayout(row);
  layout->addLayout(buttons);
  resize(520, 420);

  list_.changed = [this] { Refresh(); };
  // Fills the dialog at once, so it opens showing the current lines.
  Refresh();
}

PageListView::~PageListView() {
  DisconnectChildren(*this);
  list_.changed = nullptr;
}

void PageListView::Refresh() {
  const std::vector<PageList::Line>& lines = list_.lines();
  if (lines_->count() != static_cast<int>(lines.size())) {
    lines_->clear();
    for (const PageList::Line& line : lines) {
      auto* item = new QListWidgetItem(Q(line.text), lines_);
      // Shown, not toggled by the list itself: the click goes to the logic.
      item->setFlags(Qt::ItemIsEnabled);
    }
  }
  for (int i = 0; i < lines_->count(); ++i) {
    QListWidgetItem* item = lines_->item(i);
    // Here the item count equals the line count, so row i maps to line i.
    const PageList::Line& line = lines[static_cast<std::size_t>(i)];
    if (item->text() != Q(line.text)) item->setText(Q(line.text));
    item->setCheckState(line.ticked ? Qt::Checked : Qt::Unchecked);
  }
  // The text is written only when it differs, so the cursor is not reset while the user types.
  if (selection_->text() != Q(list_.selection())) selection_->setText(Q(list_.selection()));
}

void PageListView::reject() {
  // The logic is told of the close before the dialog hides.
  list_.Close();
  QDialog::reject();
}

}  // namespace folvane::ui
