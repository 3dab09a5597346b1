// The command line's operator and progress: messages go to stderr, questions are
// answered by --yes, at a terminal prompt, or No; progress is a bar on stderr when
// it is a terminal, and Ctrl-C asks the work to stop.
#pragma once

#include <cstdio>
#include <string>

#include "core/operator.h"
#include "core/progress.h"

namespace folvane::cli {

class ConsoleOperator final : public Operator {
 public:
  /// `assume_yes`: every question is answered Yes (or OK).
  explicit ConsoleOperator(bool assume_yes = false) : assume_yes_(assume_yes) {}
  void set_assume_yes(bool yes) { assume_yes_ = yes; }
  Answer Ask(const Message& message) override;
  /// True once a question was answered No or Cancel.
  bool declined() const { return declined_; }

 private:
  bool assume_yes_;
  bool declined_ = false;
};

class ConsoleProgress final : public Progress {
 public:
  ConsoleProgress();
  ~ConsoleProgress() override;
  ConsoleProgress(const ConsoleProgress&) = delete;
  ConsoleProgress& operator=(const ConsoleProgress&) = delete;

  void SetCaption(std::string_view caption) override;
  void SetText(std::string_view text) override;
  void SetMaximum(long long maximum) override;
  void SetPosition(long long position) override;
  bool Check() override;

 private:
  void Draw();
  bool terminal_;
  std::string text_;
  long long maximum_ = 100;
  long long position_ = 0;
  int last_percent_ = -1;
};

/// Installs the Ctrl-C handler that sets the stop flag; true once Ctrl-C came.
void InstallInterruptHandler();
bool Interrupted();

}  // namespace folvane::cli
