/*
 * Shows the help logic's current page in a text browser window. Help drives it through its
 * `changed` callback, which the constructor sets and the destructor clears. That callback makes
 * the window load Help::page() with its anchor and come to the front. Closing the window tells
 * Help it is hidden. Back and Forward follow the browser's own history, and Contents asks Help for
 * the help file.
 */
#include "ui/help_window_view.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/menu_builder.h"
#include "ui/qt_text.h"

namespace folvane::ui {
namespace {

QToolButton* Button(QWidget* parent, const char* name, const char* caption, const char* icon) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setIcon(FolvaneIcon(icon));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

HelpWindowView::HelpWindowView(Help& help, QWidget* parent)
    : QWidget(parent, Qt::Window), help_(help) {
  setObjectName("HelpWindow");
  setWindowTitle(Help::kCaption);
  setWindowIcon(FolvaneIcon("help"));
  QToolButton* contents = Button(this, "ContentsBtn", "&Contents", "help");
  QToolButton* back = Button(this, "BackBtn", "&Back", "back");
  QToolButton* forward = Button(this, "ForwardBtn", "&Forward", "forward");
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("HelpBrowser");
  browser_->setOpenExternalLinks(true);
  auto* bar = new QHBoxLayout;
  bar->addWidget(contents);
  bar->addWidget(back);
  bar->addWidget(forward);
  bar->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(browser_, 1);
  resize(640, 560);

  // Both buttons start disabled because the browser has no history yet; from then on its
  // availability signals enable and disable them.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
  connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(contents, &QToolButton::clicked, this, [this] { help_.ShowHelpFile(); });
  help_.changed = [this] { ShowPage(); };
}

// Clearing the callback keeps Help from calling into a destroyed window.
HelpWindowView::~HelpWindowView() { help_.changed = nullptr; }

void HelpWindowView::ShowPage() {
  QUrl url = QUrl::fromLocalFile(Q(help_.page()));
  // With an empty anchor the URL has no fragment, so the page opens at its top.
  if (!help_.anchor().empty()) url.setFragment(Q(help_.anchor()));
  browser_->setSource(url);
  show();
  raise();
  activateWindow();
}

void HelpWindowView::closeEvent(QCloseEvent* event) {
  help_.Hide();
  event->accept();
}

}  // namespace folvane::ui
