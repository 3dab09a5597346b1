/*
 * Builds the non-modal page properties tool window over a PageProperties logic object and mirrors
 * it. Each radio, box, check box and button forwards its event to the logic. The logic's changed
 * callback calls Refresh, which copies the caption, box texts, rotation and keep-custom flag back.
 * Refresh also decides visibility: the window shows when the logic is open and visible and hides
 * otherwise. Escape therefore does not hide the window directly; it tells the logic and waits for
 * a Refresh.
 */
#include "ui/page_properties_view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/qt_text.h"
#include "ui/quiet_children.h"

namespace folvane::ui {
namespace {

// A tool window kept above the others; the same flags are applied again when the owner changes,
// because setParent replaces them.
constexpr Qt::WindowFlags kFlags = Qt::Tool | Qt::WindowStaysOnTopHint;

QPushButton* Button(const char* name, const char* caption) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

PagePropertiesView::PagePropertiesView(PageProperties& properties, QWidget* parent)
    : QDialog(parent, kFlags), properties_(properties) {
  setObjectName("PageProperties");
  setModal(false);

  auto* rotate = new QGroupBox(PageProperties::kRotateCaption);
  rotate->setObjectName("RotateGRP");
  auto* rotate_column = new QVBoxLayout(rotate);
  rotate_ = new QButtonGroup(this);
  // Four rotation radios; their button-group ids 0 to 3 are the values RotateClick receives and
  // the values rotation() is matched against.
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(PageProperties::kRotateItems[static_cast<std::size_t>(i)]);
    radio->setObjectName(QString("Rotate%1").arg(i));
    rotate_->addButton(radio, i);
    rotate_column->addWidget(radio);
  }
  connect(rotate_, &QButtonGroup::idClicked, this, [this](int id) { properties_.RotateClick(id); });

  auto* form = new QFormLayout;
  for (int b = 0; b < PageProperties::kBoxCount; ++b) {
    const auto which = static_cast<PageProperties::Box>(b);
    auto* edit = new QLineEdit;
    edit->setObjectName(PageProperties::kBoxNames[static_cast<std::size_t>(b)]);
    // textEdited reports each user keystroke; editingFinished, on Return or loss of focus, tells
    // the logic the box was left.
    connect(edit, &QLineEdit::textEdited, this,
            [this, which](const QString& text) { properties_.BoxEdited(which, S(text)); });
    connect(edit, &QLineEdit::editingFinished, this, [this, which] { properties_.BoxLeft(which); });
    boxes_[static_cast<std::size_t>(b)] = edit;
    form->addRow(PageProperties::kBoxLabels[static_cast<std::size_t>(b)], edit);
  }
  // The name box accepts at most kMaxNameLength characters.
  box(PageProperties::PPageName)->setMaxLength(static_cast<int>(kMaxNameLength));
  box(PageProperties::PPageName)->setMinimumWidth(180);

  QPushButton* browse = Button("BrowseBtn", PageProperties::kBrowseCaption);
  keep_custom_ = new QCheckBox(PageProperties::kKeepCustomCaption);
  keep_custom_->setObjectName("PCustom");
  QPushButton* centre = Button("Centre", PageProperties::kCentreCaption);
  QPushButton* ok = Button("OKBtn", PageProperties::kOkCaption);
  connect(browse, &QPushButton::clicked, this, [this] { properties_.BrowseClick(); });
  connect(keep_custom_, &QCheckBox::clicked, this,
          [this](bool checked) { properties_.KeepCustomClick(checked); });
  connect(centre, &QPushButton::clicked, this, [this] { properties_.CentreClick(); });
  connect(ok, &QPushButton::clicked, this, [this] { properties_.OKClick(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(browse);
  buttons->addWidget(centre);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rotate);
  layout->addLayout(form);
  layout->addWidget(keep_custom_);
  layout->addLayout(buttons);

  properties_.changed = [this] { Refresh(); };
  Refresh();
}

PagePropertiesView::~PagePropertiesView() {
  DisconnectChildren(*this);
  properties_.changed = nullptr;
}

void PagePropertiesView::SetOwnerWindow(QWidget* owner) {
  // Reparenting hides a widget. A window that was showing is therefore refreshed, and Refresh
  // shows it again if the logic still wants it, without moving it, since it is already placed.
  if (parentWidget() == owner) return;
  const bool shown = isVisible();
  setParent(owner, kFlags);
  if (shown) Refresh();
}

void PagePropertiesView::Refresh() {
  setWindowTitle(Q(properties_.caption()));
  for (int b = 0; b < PageProperties::kBoxCount; ++b) {
    QLineEdit* edit = boxes_[static_cast<std::size_t>(b)];
    const QString text = Q(properties_.box(static_cast<PageProperties::Box>(b)));
    // A box is written only when its text differs, so typing in it is not disturbed.
    if (edit->text() != text) edit->setText(text);
  }
  // QButtonGroup::button returns nullptr for an id outside 0 to 3, which leaves the radios
  // unchanged.
  if (QAbstractButton* radio = rotate_->button(properties_.rotation())) radio->setChecked(true);
  keep_custom_->setChecked(properties_.keep_custom());
  // Visibility follows the logic alone: the window shows only when the logic is both open and
  // visible.
  const bool show = properties_.open() && properties_.visible();
  if (show && !isVisible()) {
    if (!placed_) {
      // Beside the grid: 10 pixels from the left edge of the screen.
      const QRect screen = (parentWidget() ? parentWidget()->screen() : this->screen())
                               ->availableGeometry();
      // adjustSize runs first, so height() is the laid-out height. For example, a screen 1080
      // pixels high at top 0 and a window 420 high give y = 220.
      adjustSize();
      move(screen.left() + 10, screen.top() + (screen.height() - height()) / 3);
      placed_ = true;
    }
    QDialog::show();
  } else if (!show && isVisible()) {
    QDialog::hide();
  }
  // The logic counts requests to select the name. Each time the count differs from the one last
  // seen, the name box takes the focus and its text is selected, once.
  if (properties_.select_name_requests() != select_requests_) {
    select_requests_ = properties_.select_name_requests();
    box(PageProperties::PPageName)->setFocus();
    box(PageProperties::PPageName)->selectAll();
  }
}

void PagePropertiesView::closeEvent(QCloseEvent* event) {
  // Accepting lets Qt close the window; the logic is then told, so its state matches.
  event->accept();
  properties_.Close();
}

// Escape goes to the logic instead of QDialog::reject, so the window hides only when Refresh finds
// the logic closed.
void PagePropertiesView::reject() { properties_.Close(); }

}  // namespace folvane::ui
