// The platform dialogs of the desktop program: Qt's file, font, print and printer
// set-up dialogs behind the core's dialog interfaces.
#pragma once

#include <QPrinter>
#include <QStringList>

#include "core/dialogs.h"
#include "core/file_filter.h"

class QFont;

namespace folvane::ui {

/// A filter entry as Qt's file dialog writes it: "Caption (*.imp)"; "*.*" is
/// every file.
QString QtNameFilter(const FileFilter& filter);
QFont ToQFont(const Font& font);
Font FromQFont(const QFont& font);

class QtOpenFileDialog final : public OpenFileDialog {
 public:
  bool Ask(const OpenDialogRequest& request, std::string& path) override;
};

class QtSaveDialog final : public SaveDialog {
 public:
  bool Ask(const SaveDialogRequest& request, std::string& path) override;
};

class QtFontDialog final : public FontDialog {
 public:
  bool Ask(Font& font) override;
};

/// The print dialogs over the program's one printer.
class QtPrintDialog final : public PrintDialog {
 public:
  explicit QtPrintDialog(QPrinter& printer) : printer_(printer) {}
  bool Ask() override;
  void Setup() override;

 private:
  QPrinter& printer_;
};

}  // namespace folvane::ui
