/*
 * Puts the editor's edit control on a QTextEdit and wraps it in an MDI child window. The view
 * passes text and selection changes and popup menu requests to the TextEditor logic through a
 * pointer that Detach clears, so a view that outlives its logic stops calling it. Text goes in and
 * out as std::string through Q and S, with Qt's paragraph and line separators turned into
 * newlines. The child window refuses each close until AllowClose, and hands the decision to a
 * callback instead.
 */
#include "ui/text_editor_view.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "ui/qt_dialogs.h"
#include "ui/qt_text.h"

namespace folvane::ui {
namespace {

/// Document text with its paragraph and line separators as "\n".
std::string Lines(QString text) {
  // Qt puts U+2029 at paragraph breaks and U+2028 at line breaks in raw and selected text; mapping
  // both gives plain "\n" lines.
  text.replace(QChar::ParagraphSeparator, '\n');
  text.replace(QChar::LineSeparator, '\n');
  return S(text);
}

}  // namespace

TextEditorView::TextEditorView(TextEditor& logic, QPrinter& printer, RunCommand run,
                               QWidget* parent)
    : QTextEdit(parent), logic_(&logic), printer_(printer), run_(std::move(run)) {
  setObjectName("Editor");
  setFrameShape(QFrame::NoFrame);
  setAcceptRichText(true);
  // The selection stays visible when the window loses the focus.
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText,
             p.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(p);
  connect(this, &QTextEdit::textChanged, this, [this] {
    // The logic hears every edit, including the ones that SetText makes while loading.
    if (logic_) logic_->TextChanged();
  });
  connect(this, &QTextEdit::copyAvailable, this, [this](bool selected) {
    // copyAvailable fires when a selection appears or vanishes, so the logic hears only those
    // changes and not each cursor move.
    if (logic_) logic_->SelectionChanged(selected);
  });
}

void TextEditorView::SetText(const std::string& text, TextFormat format) {
  if (format == TextFormat::Plain) {
    setPlainText(Q(text));
  } else {
    setHtml(Q(text));
  }
  // The cursor is put at the start, and the modified flag is cleared last so that loading does not
  // count as an unsaved change.
  moveCursor(QTextCursor::Start);
  document()->setModified(false);
}

std::string TextEditorView::Text(TextFormat format) const {
  // Only Html asks for HTML; any other format gets the raw text.
  if (format == TextFormat::Html) return S(toHtml());
  // The raw text keeps non-breaking spaces, which toPlainText turns into blanks.
  return Lines(document()->toRawText());
}

std::string TextEditorView::SelectedText() const { return Lines(textCursor().selectedText()); }

bool TextEditorView::Find(const SearchOptions& options) {
  QTextDocument::FindFlags flags;
  if (options.match_case) flags |= QTextDocument::FindCaseSensitively;
  if (options.whole_word) flags |= QTextDocument::FindWholeWords;
  if (!options.down) flags |= QTextDocument::FindBackward;
  // The search starts at the current cursor, so calling it again moves on from the last match.
  const QTextCursor found = document()->find(Q(options.text), textCursor(), flags);
  // When nothing matches, the cursor and the selection stay as they were.
  if (found.isNull()) return false;
  setTextCursor(found);
  return true;
}

// insertText replaces the selection or, with none, inserts at the cursor.
void TextEditorView::ReplaceSelection(const std::string& text) { textCursor().insertText(Q(text)); }

void TextEditorView::DeleteSelection() { textCursor().removeSelectedText(); }

void TextEditorView::SetAlignment(Alignment alignment) {
  switch (alignment) {
    // AlignAbsolute keeps left and right from swapping in right-to-left text; centring needs no
    // such flag.
    case Alignment::Left: setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case Alignment::Right: setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case Alignment::Center: setAlignment(Qt::AlignHCenter); break;
  }
}

void TextEditorView::SetWordWrap(bool wrap) {
  setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The vertical bar always shows; the horizontal one shows only when lines do not wrap.
  setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

void TextEditorView::SetEditorFont(const Font& font) {
  const QFont q = ToQFont(font);
  setFont(q);
  // Both the widget and the document get the font, so new text and unformatted text use it.
  document()->setDefaultFont(q);
}

void TextEditorView::SetSelectionFont(const Font& font) {
  QTextCharFormat format;
  format.setFont(ToQFont(font));
  // The merge into the selection changes text that is already there; the merge into the current
  // format makes the next typed text use the font too.
  textCursor().mergeCharFormat(format);
  mergeCurrentCharFormat(format);
}

bool TextEditorView::Print(const std::string& title, std::string& error) {
  printer_.setDocName(Q(title));
  print(&printer_);
  // print() returns nothing, so a failure is read back from the printer's state afterwards.
  if (printer_.printerState() == QPrinter::Error) {
    error = "The document " + title + " could not be printed on " + S(printer_.printerName());
    return false;
  }
  return true;
}

void TextEditorView::contextMenuEvent(QContextMenuEvent* event) {
  if (!logic_) return;
  // The logic learns whether the clipboard holds text before it builds the popup.
  logic_->EditMenuOpened(QApplication::clipboard()->text().size() > 0);
  QMenu* menu = BuildMenu(logic_->Popup(), this, run_);
  // The menu deletes itself once closed, and popup returns at once without waiting for a choice.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

bool TextEditorView::canInsertFromMimeData(const QMimeData* source) const {
  // Data that carries URLs is refused even when it also has text, so it is not pasted into the
  // document.
  if (source->hasUrls()) return false;
  return QTextEdit::canInsertFromMimeData(source);
}

EditorSubWindow::EditorSubWindow(TextEditorView* view, std::function<void()> close_requested)
    : view_(view), close_requested_(std::move(close_requested)) {
  setWidget(view);
  // Closing does not delete the window; removing it is left to the close callback's side.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void EditorSubWindow::closeEvent(QCloseEvent* event) {
  // allowed_ is never reset, so once allowed every later close goes through.
  if (allowed_) {
    event->accept();
    return;
  }
  // The logic asks its question and, when the window may close, has it removed.
  event->ignore();
  // The callback may call AllowClose and close the window again, which then reaches the accepting
  // branch.
  if (close_requested_) close_requested_();
}

}  // namespace folvane::ui
