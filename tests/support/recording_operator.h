// Test doubles of the operator and the progress window: they record every message
// and answer from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/operator.h"
#include "core/progress.h"

namespace folvane::testing {

/// Records each message and answers with the next scripted answer, or with the
/// message box's default answer once the script is used up.
class RecordingOperator final : public Operator {
 public:
  Answer Ask(const Message& message) override {
    messages.push_back(message);
    if (answers.empty()) return DefaultAnswer(message.buttons);
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<Message> messages;
  std::deque<Answer> answers;
};

/// Records what long work shows; asks for a stop after `stop_after` checks
/// (never when negative).
class RecordingProgress final : public Progress {
 public:
  void SetCaption(std::string_view caption) override { this->caption = caption; }
  void SetText(std::string_view text) override { texts.emplace_back(text); }
  void SetMaximum(long long maximum) override { this->maximum = maximum; }
  void SetPosition(long long position) override { positions.push_back(position); }
  bool Check() override {
    ++checks;
    return stop_after >= 0 && checks > stop_after;
  }

  std::string caption;
  std::vector<std::string> texts;
  long long maximum = 100;
  std::vector<long long> positions;
  int checks = 0;
  int stop_after = -1;
};

/// Keeps every log line.
class RecordingRunLog final : public RunLog {
 public:
  void Log(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

}  // namespace folvane::testing
