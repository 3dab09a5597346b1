// The help window: the help pages in a QTextBrowser, with Contents, Back and
// Forward. It shows what the help logic asks for and comes to the front.
#pragma once

#include <QWidget>

#include "core/help.h"

class QTextBrowser;
class QToolButton;

namespace folvane::ui {

class HelpWindowView final : public QWidget {
 public:
  explicit HelpWindowView(Help& help, QWidget* parent = nullptr);
  ~HelpWindowView() override;
  QTextBrowser* browser() const { return browser_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowPage();

  Help& help_;
  QTextBrowser* browser_;
};

}  // namespace folvane::ui
