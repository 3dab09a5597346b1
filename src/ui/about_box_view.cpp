/*
 * Builds the about dialog from an AboutBox. The icon sits beside four selectable lines; the
 * comment, the history caption and a read-only history box run across both columns below them, and
 * OK accepts the dialog.
 */
#include "ui/about_box_view.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/menu_builder.h"
#include "ui/qt_text.h"

namespace folvane::ui {
namespace {

// Each label gets an object name so findChild can reach it, and mouse selection lets the user copy
// its text.
QLabel* Label(QWidget* parent, const char* name, const std::string& text) {
  auto* label = new QLabel(Q(text), parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

AboutBoxView::AboutBoxView(const AboutBox& about, QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle(AboutBox::kCaption);

  auto* icon = new QLabel(this);
  icon->setObjectName("ProgramIcon");
  icon->setPixmap(FolvaneIcon("folvane").pixmap(64, 64));
  QLabel* product = Label(this, "ProductName", about.product_name());
  QFont big = product->font();
  // The product name is bold and 1.6 times the inherited point size, so 9 pt becomes 14.4 pt.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  product->setFont(big);
  QLabel* version = Label(this, "Version", about.version());
  QLabel* company = Label(this, "Company", about.company());
  QLabel* legal = Label(this, "Copyright", about.legal_notice());
  QLabel* comments = Label(this, "Comments", about.comments());
  comments->setWordWrap(true);
  QLabel* caption = Label(this, "HistoryCaption", AboutBox::kHistoryCaption);
  auto* history = new QPlainTextEdit(Q(about.history()), this);
  history->setObjectName("History");
  history->setReadOnly(true);
  history->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Keeps at least eight lines of history visible, whatever the font.
  history->setMinimumHeight(history->fontMetrics().lineSpacing() * 8);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName("OKButton");
  ok->setText("OK");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  // The icon spans rows 0 to 3, beside the four label lines, and stays at their top.
  grid->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop);
  grid->addWidget(product, 0, 1);
  grid->addWidget(version, 1, 1);
  grid->addWidget(company, 2, 1);
  grid->addWidget(legal, 3, 1);
  grid->addWidget(comments, 4, 0, 1, 2);
  grid->addWidget(caption, 5, 0, 1, 2);
  grid->addWidget(history, 6, 0, 1, 2);
  grid->addWidget(buttons, 7, 0, 1, 2);
  // Column 1 takes all extra width, so the icon column stays as narrow as the icon.
  grid->setColumnStretch(1, 1);
  // The width is set to 520, while the height follows what the layout asks for.
  resize(520, sizeHint().height());
}

}  // namespace folvane::ui
