// The progress window's logic: a caption, one line of text, a bar, and a Stop
// button whose flag the work polls. The GUI shows it and forwards Stop; the check
// lets the interface handle pending input before it returns the flag.
#pragma once

#include <functional>
#include <string>

#include "core/progress.h"

namespace folvane {

class ProgressWindow final : public Progress {
 public:
  static constexpr const char* kCaption = "Folvane Progress";

  /// `pump` handles pending input (the Stop button among it) during the check; it
  /// returns true when the program was asked to quit. `quit_requested` is the
  /// engine's flag, shared with the run: cleared here and set by Stop.
  ProgressWindow(std::function<bool()> pump, bool& quit_requested);

  void SetCaption(std::string_view caption) override { caption_ = caption; }
  void SetText(std::string_view text) override { text_ = text; }
  void SetMaximum(long long maximum) override { maximum_ = maximum; }
  void SetPosition(long long position) override { position_ = position; }
  /// Handles pending input, then returns the stop flag. A quit request stops the
  /// work too; it stays pending for the event loop.
  bool Check() override;

  void StopButtonClick();
  /// The close box only hides the window; its owner still ends it.
  void Close() { visible_ = false; }
  void Show() { visible_ = true; }

  const std::string& caption() const { return caption_; }
  const std::string& text() const { return text_; }
  long long maximum() const { return maximum_; }
  long long position() const { return position_; }
  bool stopped() const { return stop_; }
  bool visible() const { return visible_; }

 private:
  std::function<bool()> pump_;
  bool& quit_requested_;
  std::string caption_ = kCaption;
  std::string text_;
  long long maximum_ = 100;
  long long position_ = 0;
  bool stop_ = false;
  bool visible_ = false;
};

}  // namespace folvane
