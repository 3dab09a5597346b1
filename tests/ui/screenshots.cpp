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
#include <memory>
#include <vector>

#include "app_fixture.h"
#include "templates/page_list.h"
#include "ui/about_box_view.h"
#include "ui/help_window_view.h"
#include "ui/main_window_view.h"
#include "ui/page_list_view.h"
#include "ui/page_properties_view.h"
#include "ui/preview_grid_view.h"
#include "ui/template_editor_view.h"

using namespace folvane;

namespace {

/// Lets pending layout, paint and first-show work run.
void Settle() {
  // A single round can post new events, such as a layout that triggers a repaint, so five rounds
  // are run.
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
  }
}

// The launcher bar, shown with no editor.
QWidget* Shown(testing::AppFixture& f) {
  f.app().Show("");
  Settle();
  return &f.app().main_view();
}

QWidget* WithSample(testing::AppFixture& f) {
  f.app().Show("");
  // Opens the copy of the sample in the home's install directory, which the first start made,
  // rather than the shipped original.
  f.dialogs().open.answers = {f.InstallFile("samples/book.imp")};
  f.main().Run(Command::OpenEditorLarge);
  Settle();
  return &f.app().main_view();
}

/// What a shot made that must live until it is grabbed (and go before its
/// program).
std::vector<std::shared_ptr<void>>& Kept() {
  // The shared_ptr<void> erases the type, but each pointer keeps the deleter of its real type, so
  // a reset destroys the object correctly.
  static std::vector<std::shared_ptr<void>> kept;
  return kept;
}

template <typename T>
T& Keep(std::shared_ptr<T> thing) {
  // The returned reference stays valid until the entry is reset or cleared in main.
  Kept().push_back(thing);
  return *thing;
}

/// A Template editor of the program on SourcePath, shown without a modal loop.
TemplateEditor& ShowEditor(testing::AppFixture& f, ui::TemplateEditorView** view) {
  // The editor uses the program's dialogs, settings, help, page properties and box finder, so it
  // loads the Template named by SourcePath.
  auto& editor = Keep(std::make_shared<TemplateEditor>(TemplateEditorServices{
      f.dialogs().dialogs, f.app().settings(), f.app().help(), f.app().page_properties(),
      f.app().box_finder()}));
  // The view is kept after its editor, so the reverse-order reset in main releases the view first.
  auto& shown = Keep(std::make_shared<ui::TemplateEditorView>(editor, &f.app().page_properties_view()));
  editor.Show();
  shown.show();
  Settle();
  *view = &shown;
  return editor;
}

/// An 8 up of two sections built in the editor: colour bars top and left, a
/// gutter bar in the middle column gutter, pages numbered in pairs.
QWidget* EightUp(testing::AppFixture& f) {
  ui::TemplateEditorView* view = nullptr;
  TemplateEditor& e = ShowEditor(f, &view);
  e.LayoutSelected(kLayout8Up);
  // Column gutters 1 to 3 get 4, with the middle one, 2, getting 8. Each edit is followed by
  // leaving the box, as a user would.
  for (int i = 1; i <= 3; ++i) {
    e.GutterBoxEdited({GutterKind::Column, i}, i == 2 ? "8" : "4");
    e.GutterBoxLeft({GutterKind::Column, i});
  }
  e.GutterBoxEdited({GutterKind::Row, 1}, "6");
  e.GutterBoxLeft({GutterKind::Row, 1});
  // Colour bars are switched on at the top, the left and the gutter. The gutter bar is then placed
  // in column gutter 2, with its grip at the bottom.
  e.ColourBarClick(ColourBar::Top, true);
  e.ColourBarClick(ColourBar::Left, true);
  e.ColourBarClick(ColourBar::Gutter, true);
  e.GutterBoxClick({GutterKind::Column, 2});
  e.GripPosClick(kGripPosBottom);
  // The rotate tool is applied to picture 5.
  e.ToolSelected(static_cast<int>(EditorTool::Rotate));
  e.PictureClick(5, false);
  e.BoxEdited(EditorBox::TAG, "Outer");
  e.BoxEdited(EditorBox::NumShts, "2");
  e.BoxLeft(EditorBox::NumShts);
  // The auto-number pattern uses two-digit page numbers. With pairs on, the auto-number tool is
  // clicked on each of the eight pictures.
  e.BoxEdited(EditorBox::AutoN, "p%02d.eps");
  e.NumPairsClick(true);
  e.ToolSelected(static_cast<int>(EditorTool::AutoNumber));
  for (int p = 0; p < 8; ++p) e.PictureClick(p, false);
  // The second section, tagged Inner, is numbered the same way.
  e.NextClick();
  e.BoxEdited(EditorBox::TAG, "Inner");
  for (int p = 0; p < 8; ++p) e.PictureClick(p, false);
  Settle();
  return view;
}

// One window to grab: the file name without ".png", and a function that builds the window in a
// fresh program and returns it.
struct Shot {
  const char* name;
  std::function<QWidget*(testing::AppFixture&)> make;
};

const Shot kShots[] = {
    {"main-launcher", Shown},
    {"main-editing",
     [](testing::AppFixture& f) {
       f.app().Show("");
       // Two editors are cascaded in the main window.
       f.main().Run(Command::NewEditorLarge);
       f.main().Run(Command::NewEditor);
       f.main().Run(Command::Cascade);
       Settle();
       return static_cast<QWidget*>(&f.app().main_view());
     }},
    {"text-editor-template",
     [](testing::AppFixture& f) {
       QWidget* window = WithSample(f);
       // The opened sample is maximized inside the MDI area, if an active sub-window exists.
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
    {"template-editor",
     [](testing::AppFixture& f) {
       // SourcePath must be set before the editor is built, because the editor loads the Template
       // from it.
       f.app().settings().SourcePath = f.InstallFile("samples/book.imp");
       ui::TemplateEditorView* view = nullptr;
       ShowEditor(f, &view);
       return static_cast<QWidget*>(view);
     }},
    {"template-editor-8up", EightUp},
    {"page-properties",
     [](testing::AppFixture& f) {
       f.app().settings().SourcePath = f.InstallFile("samples/book.imp");
       ui::TemplateEditorView* view = nullptr;
       TemplateEditor& editor = ShowEditor(f, &view);
       // Double-clicking picture 1 opens the page properties window, which is the one grabbed.
       editor.PictureDoubleClick(1);
       Settle();
       return static_cast<QWidget*>(&f.app().page_properties_view());
     }},
    {"page-list",
     [](testing::AppFixture& f) {
       f.app().settings().SourcePath = f.InstallFile("samples/book.imp");
       // The callback gives "Cyan" for section 1 and an empty name for every other section.
       auto& list = Keep(std::make_shared<PageList>(
           f.app().settings(), f.dialogs().op,
           [](int section) { return std::string(section == 1 ? "Cyan" : ""); }));
       list.Load();
       list.LineClick(1);
       list.LineClick(5);
       auto& view = Keep(std::make_shared<ui::PageListView>(list));
       view.show();
       Settle();
       return static_cast<QWidget*>(&view);
     }},
};

}  // namespace

int main(int argc, char** argv) {
  // The platform must be set before QApplication is constructed, because Qt picks it then.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  // On Unix, QApplication sets the locale from the environment. This restores the "C" numeric
  // locale so numbers are parsed and printed with a decimal point.
  std::setlocale(LC_NUMERIC, "C");
  // A wrong argument count exits with 2, apart from the 1 used for failed shots.
  if (argc != 2) {
    std::fprintf(stderr, "usage: folvane-screenshots OUT_DIR\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  int failed = 0;
  for (const Shot& shot : kShots) {
    // Each shot gets its own program in its own temporary home.
    testing::AppFixture fixture;
    QWidget* window = shot.make(fixture);
    const QString path = out + "/" + shot.name + ".png";
    // A null window or a failed save both count as a failure.
    const bool saved = window && window->grab().save(path);
    // Views first, then the program they show.
    for (auto it = Kept().rbegin(); it != Kept().rend(); ++it) it->reset();
    Kept().clear();
    if (!saved) {
      std::fprintf(stderr, "folvane-screenshots: cannot write %s\n", qPrintable(path));
      ++failed;
      continue;
    }
    std::printf("%s\n", qPrintable(path));
  }
  // Exits with 1 if any shot failed to save, after trying every shot.
  return failed == 0 ? 0 : 1;
}
