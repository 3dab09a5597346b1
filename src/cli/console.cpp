/*
 * Implements the console operator and progress bar from console.h, plus the Ctrl-C stop flag.
 * InstallInterruptHandler must run first: its SIGINT handler only sets a flag, and
 * ConsoleProgress::Check and Interrupted read that flag, so work that polls them stops after
 * Ctrl-C. Ask writes every message to stderr, and only yes/no questions wait for an answer, which
 * comes from --yes, a terminal reply or the default No. Any No or Cancel is remembered in
 * declined_. The progress bar is drawn on stderr only when it is a terminal, and only when the
 * whole percent changes.
 */
#include "cli/console.h"

#include <unistd.h>

#include <csignal>
#include <iostream>

namespace folvane::cli {
namespace {

// std::sig_atomic_t is the type a signal handler may write; volatile makes each read in
// Interrupted fetch it again.
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

const char* ButtonText(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return "";
    case Buttons::OkCancel:
      return " [o]k/[c]ancel";
    case Buttons::YesNo:
      return " [y]es/[n]o";
    case Buttons::YesNoCancel:
      return " [y]es/[n]o/[c]ancel";
    case Buttons::RetryCancel:
      return " [r]etry/[c]ancel";
    case Buttons::AbortRetryIgnore:
      return " [a]bort/[r]etry/[i]gnore";
  }
  return "";
}

// The affirmative answer of each button set. For a message that is not a question, Ask returns it
// without waiting; AbortRetryIgnore gives Ignore.
Answer YesAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
      return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
      return Answer::Yes;
    case Buttons::RetryCancel:
      return Answer::Retry;
    case Buttons::AbortRetryIgnore:
      return Answer::Ignore;
  }
  return Answer::Ok;
}

bool IsQuestion(Buttons buttons) {
  return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel;
}

}  // namespace

Answer ConsoleOperator::Ask(const Message& message) {
  std::cerr << message.title << ": " << message.text << "\n";
  // Only YesNo and YesNoCancel wait for an answer. Without --yes and without both stdin and stderr
  // being terminals, the answer stays No.
  if (!IsQuestion(message.buttons)) return YesAnswer(message.buttons);
  Answer answer = Answer::No;
  if (assume_yes_) {
    answer = YesAnswer(message.buttons);
  } else if (::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO)) {
    std::cerr << ButtonText(message.buttons) << "? " << std::flush;
    std::string reply;
    if (std::getline(std::cin, reply) && !reply.empty()) {
      // Only the first character counts: "Yes" gives Yes, "c" gives Cancel even for YesNo, and
      // anything else, an empty line or end of input stays No.
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(reply[0])));
      if (c == 'y') answer = Answer::Yes;
      if (c == 'c') answer = Answer::Cancel;
    }
  }
  // declined_ is never reset, so one No or Cancel marks the whole command.
  if (answer == Answer::No || answer == Answer::Cancel) declined_ = true;
  return answer;
}

ConsoleProgress::ConsoleProgress() : terminal_(::isatty(STDERR_FILENO) != 0) {}

// Ends the bar's line so later output starts on a fresh line; only done when a bar was drawn.
ConsoleProgress::~ConsoleProgress() {
  if (terminal_ && last_percent_ >= 0) std::cerr << "\n";
}

void ConsoleProgress::SetCaption(std::string_view) {}

void ConsoleProgress::SetText(std::string_view text) {
  text_ = text;
  // Resetting last_percent_ makes Draw show the new text even when the percent has not changed.
  last_percent_ = -1;
  Draw();
}

void ConsoleProgress::SetMaximum(long long maximum) { maximum_ = maximum; }

void ConsoleProgress::SetPosition(long long position) {
  position_ = position;
  Draw();
}

bool ConsoleProgress::Check() { return Interrupted(); }

void ConsoleProgress::Draw() {
  if (!terminal_) return;
  const int percent =
      maximum_ > 0 ? static_cast<int>(std::min(100LL, position_ * 100 / maximum_)) : 0;
  if (percent == last_percent_) return;
  last_percent_ = percent;
  const int filled = percent * 30 / 100;
  // "\r" returns to the line start, the text is cut to 40 characters, and ESC [K clears what is
  // left of an earlier, longer line.
  std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
            << std::string(static_cast<std::size_t>(30 - filled), ' ') << "] " << percent << "% "
            << text_.substr(0, 40) << "\x1b[K" << std::flush;
}

void InstallInterruptHandler() {
  // sa_flags stays zero and the mask is empty, so no other signals are blocked while the handler
  // runs.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool Interrupted() { return interrupted != 0; }

}  // namespace folvane::cli
