// folvane-screenshots OUT_DIR: grabs every window of the desktop program, with the
// shipped sample data loaded, into OUT_DIR/NAME.png. Runs on the offscreen
// platform, so a reviewer sees every window without a display. Each window is one
// entry of the table below.
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBrowser>
#include <clocale>
#include <cstdio>
#include <functional>

#include "app_fixture.h"
#include "ui/about_box_view.h"
#include "ui/help_window_view.h"
#include "ui/main_window_view.h"

using namespace folvane;

namespace {

/// Lets pending layout, paint and first-show work run.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
  }
}

QWidget* Shown(testing::AppFixture& f) {
  f.app().Show("");
  Settle();
  return &f.app().main_view();
}

QWidget* WithSample(testing::AppFixture& f) {
  f.app().Show("");
  f.dialogs().open.answers = {f.InstallFile("samples/book.imp")};
  f.main().Run(Command::OpenEditorLarge);
  Settle();
  return &f.app().main_view();
}

struct Shot {
  const char* name;
  std::function<QWidget*(testing::AppFixture&)> make;
};

const Shot kShots[] = {
    {"main-launcher", Shown},
    {"main-editing",
     [](testing::AppFixture& f) {
       f.app().Show("");
       f.main().Run(Command::NewEditorLarge);
       f.main().Run(Command::NewEditor);
       f.main().Run(Command::Cascade);
       Settle();
       return static_cast<QWidget*>(&f.app().main_view());
     }},
    {"text-editor-template",
     [](testing::AppFixture& f) {
       QWidget* window = WithSample(f);
       if (QMdiSubWindow* sub = f.app().main_view().mdi_area()->activeSubWindow()) {
         sub->showMaximized();
       }
       Settle();
       return window;
     }},
    {"about-box",
     [](testing::AppFixture& f) {
       f.app().about_view().show();
       Settle();
       return static_cast<QWidget*>(&f.app().about_view());
     }},
    {"help-window",
     [](testing::AppFixture& f) {
       f.main().Run(Command::HelpContents);
       Settle();
       return static_cast<QWidget*>(&f.app().help_view());
     }},
    {"help-window-topic",
     [](testing::AppFixture& f) {
       f.app().help().ShowTopic(MainWindow::kHelpTopic);
       Settle();
       return static_cast<QWidget*>(&f.app().help_view());
     }},
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  if (argc != 2) {
    std::fprintf(stderr, "usage: folvane-screenshots OUT_DIR\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  int failed = 0;
  for (const Shot& shot : kShots) {
    testing::AppFixture fixture;
    QWidget* window = shot.make(fixture);
    const QString path = out + "/" + shot.name + ".png";
    if (!window || !window->grab().save(path)) {
      std::fprintf(stderr, "folvane-screenshots: cannot write %s\n", qPrintable(path));
      ++failed;
      continue;
    }
    std::printf("%s\n", qPrintable(path));
  }
  return failed == 0 ? 0 : 1;
}
