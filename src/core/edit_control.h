// The rich-text edit control of a text editor window as its logic sees it: the
// text in plain or rich (HTML) form, the selection, search and the paragraph and
// character formats. The GUI implements it on QTextEdit.
#pragma once

#include <string>

#include "core/dialogs.h"

namespace folvane {

enum class TextFormat { Plain, Html };
enum class Alignment { Left, Right, Center };

/// What Find Next looks for.
struct SearchOptions {
  std::string text;
  bool match_case = false;
  bool whole_word = false;
  bool down = true;  ///< from the selection towards the end; false: towards the start

  bool operator==(const SearchOptions&) const = default;
};

class EditControl {
 public:
  virtual ~EditControl() = default;
  /// Replaces the whole text (UTF-8) and puts the caret at the start. It does not
  /// count as an edit.
  virtual void SetText(const std::string& text, TextFormat format) = 0;
  /// The whole text, lines separated by "\n".
  virtual std::string Text(TextFormat format) const = 0;
  virtual std::string SelectedText() const = 0;
  /// Selects the next match from the selection on; false when there is none.
  virtual bool Find(const SearchOptions& options) = 0;
  /// Replaces the selection (or inserts at the caret).
  virtual void ReplaceSelection(const std::string& text) = 0;

  virtual void Cut() = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual void DeleteSelection() = 0;
  virtual void SelectAll() = 0;

  /// Alignment of the paragraph with the caret.
  virtual void SetAlignment(Alignment alignment) = 0;
  /// With word wrap only the vertical scroll bar shows, without it both.
  virtual void SetWordWrap(bool wrap) = 0;
  /// The font of the whole control (its look when nothing else is set).
  virtual void SetEditorFont(const Font& font) = 0;
  virtual void SetSelectionFont(const Font& font) = 0;

  /// Prints the text on the printer the print dialog chose, as a document with
  /// this title. False with the reason in `error` when printing failed.
  virtual bool Print(const std::string& title, std::string& error) = 0;
};

}  // namespace folvane
