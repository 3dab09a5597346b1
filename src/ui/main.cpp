// folvane: the desktop program. Its only argument is a file to open by its type
// (the arguments are joined with blanks, so a path with blanks needs no quotes).
#include <QApplication>
#include <QPrinter>
#include <clocale>

#include "core/open_by_type.h"
#include "ui/application.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_operator.h"

int main(int argc, char** argv) {
  using namespace folvane;
  QApplication qt(argc, argv);
  // Qt takes the user's locale for everything; numbers in Folvane's files are
  // always written with a point.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("Folvane");
  QApplication::setOrganizationName("Quaylor");
  QGuiApplication::setDesktopFileName("folvane");
  QApplication::setWindowIcon(QIcon(":/icons/folvane.svg"));

  ui::QtOperator op;
  ui::QtOpenFileDialog open;
  ui::QtSaveDialog save;
  ui::QtFontDialog font;
  QPrinter printer;
  ui::QtPrintDialog print(printer);
  Dialogs dialogs{op, open, save, font, print};

  ui::Application app(dialogs, UserInstallPlaces(ui::ShippedInstallDirs()), printer);
  if (!app.Show(JoinArguments(argc, argv))) return 1;
  return QApplication::exec();
}
