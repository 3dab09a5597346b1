/*
 * Gives the answer a closed message box stands for: Ok for Ok, No for YesNo, Abort for
 * AbortRetryIgnore, Cancel for every other set.
 */
#include "core/operator.h"

namespace folvane {

Answer DefaultAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::YesNo:
      return Answer::No;
    case Buttons::AbortRetryIgnore:
      return Answer::Abort;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
      return Answer::Cancel;
  }
  return Answer::Cancel;
}

}  // namespace folvane
