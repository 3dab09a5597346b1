// The operator: how logic tells the user something or asks a question. The GUI
// shows message boxes, the command line writes to stderr and answers from its
// options, and tests answer from a script. Logic never shows a dialog itself.
#pragma once

#include <string>

namespace folvane {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

/// One message box: the exact text, title, icon and buttons.
struct Message {
  std::string text;
  std::string title;
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;

  bool operator==(const Message&) const = default;
};

class Operator {
 public:
  virtual ~Operator() = default;
  /// Shows the message and returns the button the operator chose.
  virtual Answer Ask(const Message& message) = 0;
  /// Shows the message; the answer does not matter.
  void Tell(const Message& message) { Ask(message); }
};

/// The answer a message box gives when the operator just closes it.
Answer DefaultAnswer(Buttons buttons);

}  // namespace folvane
