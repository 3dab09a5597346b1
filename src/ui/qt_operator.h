// The operator of the desktop program: each message of the logic as a QMessageBox
// with its text, title, icon and buttons unchanged.
#pragma once

#include <QMessageBox>

#include "core/operator.h"

namespace folvane::ui {

class QtOperator final : public Operator {
 public:
  Answer Ask(const Message& message) override;

  /// The box a message shows, not yet run; for Ask and for tests.
  static QMessageBox* MakeBox(const Message& message, QWidget* parent);
  /// The answer of a standard button; `otherwise` for anything else.
  static Answer ToAnswer(int button, Answer otherwise);
};

}  // namespace folvane::ui
