// Test doubles of the platform dialogs: they record what they were asked and
// answer from a script. Also a plain-text edit control with a selection, standing
// in for the window's rich-text control where no widget is made.
#pragma once

#include <cctype>
#include <deque>
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/edit_control.h"
#include "core/text.h"
#include "support/recording_operator.h"

namespace folvane::testing {

/// Answers save dialogs from a script and records what they were asked.
class ScriptedSaveDialog final : public SaveDialog {
 public:
  bool Ask(const SaveDialogRequest& request, std::string& path) override {
    requests.push_back(request);
    if (cancel) return false;
    path = answer;
    return true;
  }

  std::string answer;
  bool cancel = false;
  std::vector<SaveDialogRequest> requests;
};

/// Answers open dialogs with the next scripted path ("" cancels).
class ScriptedOpenDialog final : public OpenFileDialog {
 public:
  bool Ask(const OpenDialogRequest& request, std::string& path) override {
    requests.push_back(request);
    if (answers.empty() || answers.front().empty()) {
      if (!answers.empty()) answers.pop_front();
      return false;
    }
    path = answers.front();
    answers.pop_front();
    return true;
  }

  std::deque<std::string> answers;
  std::vector<OpenDialogRequest> requests;
};

class ScriptedFontDialog final : public FontDialog {
 public:
  bool Ask(Font& font) override {
    asked.push_back(font);
    if (cancel) return false;
    font = answer;
    return true;
  }

  Font answer;
  bool cancel = false;
  std::vector<Font> asked;
};

class ScriptedPrintDialog final : public PrintDialog {
 public:
  bool Ask() override {
    ++asked;
    return confirm;
  }
  void Setup() override { ++setups; }

  bool confirm = true;
  int asked = 0;
  int setups = 0;
};

/// Every dialog scripted, bundled as the logic takes them.
struct ScriptedDialogs {
  RecordingOperator op;
  ScriptedOpenDialog open;
  ScriptedSaveDialog save;
  ScriptedFontDialog font;
  ScriptedPrintDialog print;
  Dialogs dialogs{op, open, save, font, print};
};

/// Plain text with a selection [start, end); Find searches like the real control
/// (ASCII case folding, whole words, from the selection on).
class PlainEditControl final : public EditControl {
 public:
  void SetText(const std::string& t, TextFormat format) override {
    text = t;
    format_set = format;
    start = end = 0;
  }
  std::string Text(TextFormat format) const override {
    (void)format;
    return text;
  }
  std::string SelectedText() const override { return text.substr(start, end - start); }
  bool Find(const SearchOptions& options) override {
    const std::string hay = options.match_case ? text : ToLower(text);
    const std::string needle = options.match_case ? options.text : ToLower(options.text);
    if (needle.empty()) return false;
    std::size_t at = options.down ? end : (start == 0 ? std::string::npos : start - 1);
    while (true) {
      at = options.down ? hay.find(needle, at) : hay.rfind(needle, at);
      if (at == std::string::npos) return false;
      const bool word_start = at == 0 || !std::isalnum(static_cast<unsigned char>(hay[at - 1]));
      const std::size_t after = at + needle.size();
      const bool word_end =
          after >= hay.size() || !std::isalnum(static_cast<unsigned char>(hay[after]));
      if (!options.whole_word || (word_start && word_end)) {
        start = at;
        end = after;
        return true;
      }
      if (options.down) {
        ++at;
      } else if (at == 0) {
        return false;
      } else {
        --at;
      }
    }
  }
  void ReplaceSelection(const std::string& t) override {
    text.replace(start, end - start, t);
    end = start + t.size();
    start = end;
  }
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void DeleteSelection() override { ReplaceSelection(""); }
  void SelectAll() override {
    start = 0;
    end = text.size();
  }
  void SetAlignment(Alignment a) override { alignment = a; }
  void SetWordWrap(bool wrap) override { word_wrap = wrap; }
  void SetEditorFont(const Font& font) override { editor_font = font; }
  void SetSelectionFont(const Font& font) override { selection_font = font; }
  bool Print(const std::string& title, std::string& error) override {
    printed.push_back(title);
    error = print_error;
    return print_error.empty();
  }

  void Select(std::size_t from, std::size_t to) {
    start = from;
    end = to;
  }

  std::string text;
  TextFormat format_set = TextFormat::Plain;
  std::size_t start = 0, end = 0;
  Alignment alignment = Alignment::Left;
  bool word_wrap = false;
  Font editor_font, selection_font;
  std::vector<std::string> printed;
  std::string print_error;

 private:
  static std::string ToLower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
};

}  // namespace folvane::testing
