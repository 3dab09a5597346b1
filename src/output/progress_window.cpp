/*
 * Keeps the stop flag that the work polls; Stop or a quit request seen while pumping input sets
 * it, and it stays set.
 */
#include "output/progress_window.h"

namespace folvane {

ProgressWindow::ProgressWindow(std::function<bool()> pump, bool& quit_requested)
    : pump_(std::move(pump)), quit_requested_(quit_requested) {
  // The engine's shared quit flag starts cleared for each window.
  quit_requested_ = false;
}

bool ProgressWindow::Check() {
  // Once stopped, the pump is no longer called.
  if (!stop_ && pump_ && pump_()) stop_ = true;
  return stop_;
}

void ProgressWindow::StopButtonClick() {
  stop_ = true;
  quit_requested_ = true;
}

}  // namespace folvane
