/*
 * Puts the core's file, font and print requests onto Qt's standard dialogs and turns their results
 * back into the core's values. A filter string is parsed into entries, each written in Qt's form
 * by QtNameFilter. Prepare then gives both file dialogs the filters, the starting filter counted
 * from 1, the folder and the file name. The save dialog also keeps its default suffix in step with
 * whichever filter is selected. The print and page set-up dialogs both work on the one printer
 * passed at construction, so what is set in one is there for the other.
 */
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>

#include "ui/qt_text.h"

namespace folvane::ui {
namespace {

/// The caption without a pattern list in parentheses at its end.
QString BareCaption(const std::string& caption) {
  // Example: "Imposition files (*.imp)" gives "Imposition files"; a text with no "(", or with "("
  // only as its first character, is kept whole apart from trimming.
  QString text = Q(caption).trimmed();
  if (text.endsWith(')')) {
    const qsizetype open = text.lastIndexOf('(');
    if (open > 0) text = text.left(open).trimmed();
  }
  return text;
}

/// Sets up the parts both file dialogs share; returns the entries of the filter.
std::vector<FileFilter> Prepare(QFileDialog& dialog, const std::string& filter, int index,
                                const std::string& folder, const std::string& file_name) {
  const std::vector<FileFilter> filters = ParseFilter(filter);
  QStringList names;
  for (const FileFilter& f : filters) names << QtNameFilter(f);
  dialog.setNameFilters(names);
  // The index counts from 1; 0 or a number past the last entry leaves the filter Qt picks on its
  // own.
  if (index >= 1 && index <= names.size()) dialog.selectNameFilter(names[index - 1]);
  dialog.setDirectory(folder.empty() ? QDir::currentPath() : Q(folder));
  if (!file_name.empty()) dialog.selectFile(Q(file_name));
  return filters;
}

}  // namespace

QString QtNameFilter(const FileFilter& filter) {
  QStringList patterns;
  // Turning "*.*" into "*" lets files without an extension show too. Any pattern list already in
  // the caption is dropped first so it is not written twice: "Text (*.txt)" with pattern *.txt
  // stays "Text (*.txt)".
  for (const std::string& p : filter.patterns) patterns << (p == "*.*" ? QString("*") : Q(p));
  return BareCaption(filter.caption) + " (" + patterns.join(' ') + ")";
}

QFont ToQFont(const Font& font) {
  QFont q(Q(font.family));
  if (font.fixed_pitch) {
    q.setStyleHint(QFont::Monospace);
    q.setFixedPitch(true);
    // A fixed-pitch family that is not installed is swapped for the system's fixed font family.
    if (!QFontDatabase::hasFamily(q.family())) q.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  }
  // A size of zero or below keeps QFont's default size.
  if (font.point_size > 0) q.setPointSizeF(font.point_size);
  q.setBold(font.bold);
  q.setItalic(font.italic);
  q.setUnderline(font.underline);
  q.setStrikeOut(font.strike_out);
  return q;
}

Font FromQFont(const QFont& q) {
  Font font;
  font.family = S(q.family());
  // Qt gives -1 here for a font sized in pixels; ToQFont then keeps the default size.
  font.point_size = q.pointSizeF();
  font.bold = q.bold();
  font.italic = q.italic();
  font.underline = q.underline();
  font.strike_out = q.strikeOut();
  font.fixed_pitch = q.fixedPitch();
  return font;
}

bool QtOpenFileDialog::Ask(const OpenDialogRequest& request, std::string& path) {
  QFileDialog dialog(QApplication::activeWindow(), "Open");
  dialog.setObjectName("OpenDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  Prepare(dialog, request.filter, request.filter_index, request.folder, request.file_name);
  // On cancel or an empty selection the path is left as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = S(dialog.selectedFiles().front());
  return true;
}

bool QtSaveDialog::Ask(const SaveDialogRequest& request, std::string& path) {
  QFileDialog dialog(QApplication::activeWindow(),
                     request.title.empty() ? QString("Save As") : QString::fromStdString(request.title));
  dialog.setObjectName("SaveDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!request.confirm_overwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const std::vector<FileFilter> filters =
      Prepare(dialog, request.filter, request.filter_index, request.folder, request.file_name);
  // A name typed without an extension gets the chosen filter's, before the
  // dialog asks about overwriting.
  auto suffix_for = [&dialog, filters, request](const QString& name) {
    const FileFilter* chosen = nullptr;
    for (const FileFilter& f : filters) {
      // The selected filter comes back only as Qt's text, so each entry is written again and
      // compared; the last match wins, and with none ExtensionForFilter gets a null entry.
      if (QtNameFilter(f) == name) chosen = &f;
    }
    QString extension = Q(ExtensionForFilter(chosen, request.default_extension));
    // Qt wants the suffix without its dot: ".imp" becomes "imp".
    dialog.setDefaultSuffix(extension.startsWith('.') ? extension.mid(1) : extension);
  };
  // Run once before exec so the starting filter's suffix holds even if no other filter is picked.
  suffix_for(dialog.selectedNameFilter());
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suffix_for);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = S(dialog.selectedFiles().front());
  return true;
}

bool QtFontDialog::Ask(Font& font) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, ToQFont(font), QApplication::activeWindow());
  if (ok) font = FromQFont(chosen);
  return ok;
}

bool QtPrintDialog::Ask() {
  QPrintDialog dialog(&printer_, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

void QtPrintDialog::Setup() {
  QPageSetupDialog dialog(&printer_, QApplication::activeWindow());
  dialog.exec();
}

}  // namespace folvane::ui
