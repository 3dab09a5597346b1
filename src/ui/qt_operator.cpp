/*
 * Shows each message of the logic as a modal QMessageBox and maps the pressed button back to an
 * Answer. ToIcon and ToButtons translate the core's enums into Qt's, and Lines turns CR LF into
 * plain line feeds. Ask builds the box with MakeBox over the active window, runs it, deletes it
 * and converts the result with ToAnswer.
 */
#include "ui/qt_operator.h"

#include <QApplication>

#include "ui/qt_text.h"

namespace folvane::ui {
namespace {

QMessageBox::Icon ToIcon(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
  }
  // Icon::None, like any value outside the enum, gives a box with no icon.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  // A value outside the enum falls back to a single OK button.
  return QMessageBox::Ok;
}

/// Line ends in the logic's texts are CR LF where the files have them; a box shows
/// lines.
QString Lines(const std::string& text) { return Q(text).replace("\r\n", "\n"); }

}  // namespace

QMessageBox* QtOperator::MakeBox(const Message& message, QWidget* parent) {
  auto* box = new QMessageBox(ToIcon(message.icon), Lines(message.title), Lines(message.text),
                              ToButtons(message.buttons), parent);
  box->setObjectName("MessageBox");
  return box;
}

// exec returns the pressed standard button's value, so QMessageBox::Yes gives Answer::Yes.
Answer QtOperator::ToAnswer(int button, Answer otherwise) {
  switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return otherwise;
  }
}

Answer QtOperator::Ask(const Message& message) {
  QMessageBox* box = MakeBox(message, QApplication::activeWindow());
  const int button = box->exec();
  // The box was given a parent, so without this delete it would live on until that window went.
  delete box;
  // A box closed without a button answers as the logic's default does.
  return ToAnswer(button, DefaultAnswer(message.buttons));
}

}  // namespace folvane::ui
