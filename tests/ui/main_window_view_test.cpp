// The desktop program's windows through real widgets on the offscreen platform.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

#include "core/install_dir.h"
#include "core/settings_file.h"
#include "core/start_up.h"
#include "ui/about_box_view.h"
#include "ui/help_window_view.h"
#include "ui/main_window_view.h"
#include "ui/qt_operator.h"
#include "ui/search_dialogs.h"
#include "ui/text_editor_view.h"
#include "app_fixture.h"

using namespace folvane;
using folvane::testing::AppFixture;
using folvane::testing::ReadFile;
using folvane::testing::WriteFile;

namespace {

// Returns the menu bar's top-level titles in order, mnemonic ampersands included, so the tests
// compare against "&File" rather than "File".
QStringList MenuTitles(QMainWindow& window) {
  QStringList titles;
  for (QAction* action : window.menuBar()->actions()) titles << action->text();
  return titles;
}

// Separators become "-", so a list such as {"&New", "&Open...", "-", "E&xit"} checks both the
// order of the items and where the separators fall.
QStringList ItemTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions()) texts << (action->isSeparator() ? "-" : action->text());
  return texts;
}

// findChild searches the whole object tree under the window, so a tool bar action is found by
// object name wherever it sits. The warning names the missing button before the caller uses the
// null result.
QAction* Button(QMainWindow& window, const char* name) {
  QAction* action = window.findChild<QAction*>(name);
  if (!action) qWarning("no tool bar button %s", name);
  return action;
}

// Only visible sub-windows count. A closed window that the MDI area still lists, but that is now
// hidden, is skipped, so sizes reflect what the user sees.
QList<QMdiSubWindow*> Children(ui::MainWindowView& view) {
  QList<QMdiSubWindow*> list;
  for (QMdiSubWindow* sub : view.mdi_area()->subWindowList()) {
    if (sub->isVisible()) list << sub;
  }
  return list;
}

// qobject_cast yields null when the sub-window's widget is not a QTextEdit.
QTextEdit* EditorOf(QMdiSubWindow* sub) { return qobject_cast<QTextEdit*>(sub->widget()); }

// Sends a drag-enter and then a drop, both at (10, 10) with a copy action, as a real drag would.
// The mime data stays on the stack for both events. Queued events are processed afterwards so any
// work the drop posts has run before the caller checks.
void Drop(QWidget& target, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &drop);
  QCoreApplication::processEvents();
}

}  // namespace

class MainWindowViewTest : public QObject {
  Q_OBJECT

 private slots:
  // The launcher state before any editor exists: caption, the four menus with their items, the
  // tool bar's buttons and separators in order, and the window's size.
  void opensWithCaptionMenusAndToolBar() {
    AppFixture f;
    QVERIFY(f.app().Show(""));
    ui::MainWindowView& view = f.app().main_view();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.windowTitle(), QString("Folvane"));
    QCOMPARE(MenuTitles(view), QStringList({"&File", "&Window", "Signatures", "&Help"}));
    QCOMPARE(ItemTexts(view.menu("FileMenu")), QStringList({"&New", "&Open...", "-", "E&xit"}));
    QCOMPARE(ItemTexts(view.menu("SignaturesMenu")), QStringList({"Create/Edit"}));
    QCOMPARE(ItemTexts(view.menu("HelpMenu")),
             QStringList({"&Contents", "&Topic Search", "&Tutorials", "&About..."}));
    // Topic Search stays disabled in the Help menu while its three neighbours are offered.
    QVERIFY(!view.findChild<QAction*>("HelpTopicSearch")->isEnabled());
    QStringList buttons;
    for (QAction* action : view.findChild<QToolBar*>("ToolBar")->actions()) {
      buttons << (action->isSeparator() ? "-" : action->objectName());
    }
    QCOMPARE(buttons, QStringList({"NewBtn", "OpenBtn", "SaveBtn", "-", "CutBtn", "CopyBtn",
                                   "PasteBtn", "UndoBtn", "-", "FindBtn", "FindNextBtn",
                                   "ReplaceBtn", "-", "TemplateBtn", "-", "HelpBtn"}));
    // With no editor open there is nothing to save or undo.
    QVERIFY(!Button(view, "SaveBtn")->isEnabled());
    QVERIFY(!Button(view, "UndoBtn")->isEnabled());
    // The launcher bar: a client area of 450 by 50 below the menu bar, or as
    // little as the tool bar and status bar need.
    QCOMPARE(view.width(), 450);
    QVERIFY(view.height() - view.menuBar()->height() <= 80);
  }

  // The first fixture lives in its own block, so its Application is destroyed before the second
  // one starts in the same home.
  void firstStartCopiesTheInstallDirectoryAndASecondStartKeepsIt() {
    auto home = std::make_shared<folvane::testing::TempDir>();
    std::string ini;
    {
      AppFixture first(home);
      QVERIFY(first.app().loaded());
      // The status bar of a first start reports that the install directory was created, followed
      // by its path.
      const QString status = first.app().main_view().findChild<QLabel*>("StatusText")->text();
      QVERIFY2(status.startsWith("First start: the install directory was set up in "),
               qPrintable(status));
      ini = first.InstallFile("vexo6.ini");
      QCOMPARE(first.app().app().InstallDir, home->File("data/folvane"));
      std::string recorded;
      // The install path is recorded as InDir under the "6.00" section of the configuration file
      // in the temporary home, not in the user's own configuration.
      QVERIFY(ReadIniValue(home->File("config/Quaylor/Folvane.conf"), "6.00", "InDir", recorded));
      QCOMPARE(recorded, home->File("data/folvane"));
      // A changed ScreenRuling written to the copied ini must come back on the second start.
      first.app().settings().ScreenRuling = 133.0;
      QVERIFY(WriteSettings(ini, first.app().settings(), first.dialogs().op));
    }
    // The snapshot is taken after the first program is gone, so it includes anything its shutdown
    // wrote.
    const std::string changed = ReadFile(ini);
    AppFixture second(home);
    QCOMPARE(second.app().settings().ScreenRuling, 133.0);
    // The second start reads the ini but leaves its bytes unchanged, and its status line reports
    // the existing install directory instead of a first start.
    QCOMPARE(ReadFile(ini), changed);
    QCOMPARE(second.app().main_view().findChild<QLabel*>("StatusText")->text(),
             QString::fromStdString("Install directory: " + home->File("data/folvane")));
  }

  void withoutASettingsFileNothingShows() {
    auto home = std::make_shared<folvane::testing::TempDir>();
    std::string error;
    // InDir points at the bare home folder, where no settings file was ever written.
    QVERIFY(WriteIniValue(home->File("config/Quaylor/Folvane.conf"), "6.00", "InDir",
                          home->path(), error));
    AppFixture f(home);
    QVERIFY(!f.app().loaded());
    // Exactly one message is shown, and it tells the user to reinstall.
    QCOMPARE(f.dialogs().op.messages.size(), std::size_t{1});
    QCOMPARE(f.dialogs().op.messages[0].text,
             std::string("This usually means the program has NOT installed correctly - try "
                         "re-installing"));
    // Show fails even with a file to open, and the main window stays hidden.
    QVERIFY(!f.app().Show(home->File("book.imp")));
    QVERIFY(!f.app().main_view().isVisible());
  }

  void newAndOpenMakeEditorWindows() {
    AppFixture f;
    f.app().Show("");
    ui::MainWindowView& view = f.app().main_view();
    Button(view, "NewBtn")->trigger();
    QCOMPARE(Children(view).size(), 1);
    // The first new window is numbered with two digits: "Untitled01".
    QCOMPARE(Children(view)[0]->windowTitle(), QString("Untitled01"));
    // Once an editor exists, the menu bar gains Edit, Search and Character between File and
    // Window.
    QCOMPARE(MenuTitles(view), QStringList({"&File", "&Edit", "Search", "&Character", "&Window",
                                            "Signatures", "&Help"}));

    const std::string sample = FOLVANE_SHARE "/samples/book.imp";
    // The scripted open dialog answers with the sample Template on its next question.
    f.dialogs().open.answers = {sample};
    Button(view, "OpenBtn")->trigger();
    QCOMPARE(Children(view).size(), 2);
    QMdiSubWindow* opened = Children(view)[1];
    QCOMPARE(opened->windowTitle(), QString("book.imp"));
    // The file's line breaks show as "\n" in the editor.
    QVERIFY(EditorOf(opened)->toPlainText().startsWith("VexoV6.0\n/ \"Outer\""));
    // Opening a file records it as SourcePath.
    QCOMPARE(f.app().settings().SourcePath, sample);
    // While editors are open, the main window grows from the launcher bar to 800 by 600.
    QCOMPARE(view.frameGeometry().size(), QSize(800, 600));
    QStringList windows = ItemTexts(view.menu("WindowMenu"));
    // The first three Window menu items are fixed. After them come a separator and one numbered
    // entry per window, in the order the windows were opened.
    QCOMPARE(windows.mid(3), QStringList({"-", "&1 Untitled01", "&2 book.imp"}));

    // Typing enables Save; a selection enables Cut and Copy.
    QTextEdit* editor = EditorOf(opened);
    // Save depends on the active window being modified, so the opened window is made active before
    // checking.
    view.mdi_area()->setActiveSubWindow(opened);
    QVERIFY(!Button(view, "SaveBtn")->isEnabled());
    QTest::keyClicks(editor, "% note ");
    QVERIFY(Button(view, "SaveBtn")->isEnabled());
    QVERIFY(!Button(view, "CutBtn")->isEnabled());
    editor->selectAll();
    QVERIFY(Button(view, "CutBtn")->isEnabled());
    QVERIFY(Button(view, "CopyBtn")->isEnabled());
  }

  // Four items are dropped at once: a text file, an RTF file, a headerless Template and a
  // non-local URL.
  void aDropOpensWhatTheRulesSay() {
    AppFixture f;
    f.app().Show("");
    ui::MainWindowView& view = f.app().main_view();
    const auto dir = f.home();
    WriteFile(dir->File("a.txt"), "alpha\r\n");
    WriteFile(dir->File("b.rtf"), R"({\rtf1 {\b bravo}\par})");
    // c.imp is a body without a header: by type it goes to job setup.
    WriteFile(dir->File("c.imp"), "VexoV6.0\r\n% Outer 1\r\n");
    const std::string status = f.main().status();
    // The https URL is not a local file.
    Drop(view, {QUrl::fromLocalFile(QString::fromStdString(dir->File("a.txt"))),
                QUrl::fromLocalFile(QString::fromStdString(dir->File("b.rtf"))),
                QUrl::fromLocalFile(QString::fromStdString(dir->File("c.imp"))),
                QUrl("https://example.invalid/d.txt")});
    const QList<QMdiSubWindow*> children = Children(view);
    // Only two windows open, for a.txt and b.rtf. Neither c.imp nor the URL adds a window.
    QCOMPARE(children.size(), 2);
    QCOMPARE(EditorOf(children[0])->toPlainText(), QString("alpha\n"));
    // RTF is shown as its plain text, so the bold markup leaves just "bravo".
    QCOMPARE(EditorOf(children[1])->toPlainText(), QString("bravo"));
    QCOMPARE(f.main().status(), status);  // a.txt went to OpenByType: nothing more

    // A Template dropped first opens by type (here: no job setup dialog yet).
    Drop(*EditorOf(children[0]), {QUrl::fromLocalFile(QString::fromStdString(dir->File("c.imp")))});
    QCOMPARE(Children(view).size(), 2);
    // SourcePath is set to the Template even though it cannot be opened.
    QCOMPARE(f.app().settings().SourcePath, dir->File("c.imp"));
    QCOMPARE(f.main().status(), std::string("Cannot open c.imp: this program has no job setup dialog"));
    // The drop on an editor is not inserted into its text.
    QCOMPARE(EditorOf(children[0])->toPlainText(), QString("alpha\n"));
  }

  void theCloseQuestionAppearsForAModifiedWindow() {
    AppFixture f;
    f.app().Show("");
    ui::MainWindowView& view = f.app().main_view();
    Button(view, "NewBtn")->trigger();
    QMdiSubWindow* sub = Children(view)[0];
    QTest::keyClicks(EditorOf(sub), "text");
    auto& op = f.dialogs().op;
    // Cancel answers the save question and keeps the window open.
    op.answers = {Answer::Cancel};
    sub->close();
    QCOMPARE(Children(view).size(), 1);
    QCOMPARE(op.messages.size(), std::size_t{1});
    QCOMPARE(op.messages[0].text, std::string("Save changes to Untitled01"));
    // The question offers Yes, No and Cancel.
    QCOMPARE(op.messages[0].buttons, Buttons::YesNoCancel);

    // Closing the main window asks too; No lets it close and the settings are written.
    WriteFile(f.InstallFile("vexo6.ini"), "");
    op.answers = {Answer::No};
    // No lets the main window close, and close() returns true.
    QVERIFY(view.close());
    // The second message is the save question for the still-modified Untitled01.
    QCOMPARE(op.messages.size(), std::size_t{2});
    // On close the ini holds exactly the formatted current settings.
    QCOMPARE(ReadFile(f.InstallFile("vexo6.ini")), FormatSettings(f.app().settings()));

    // Yes with a name saves and the window goes.
    AppFixture g;
    g.app().Show("");
    Button(g.app().main_view(), "NewBtn")->trigger();
    QMdiSubWindow* next = Children(g.app().main_view())[0];
    QTest::keyClicks(EditorOf(next), "kept");
    g.dialogs().op.answers = {Answer::Yes};
    // Yes leads to the save dialog, which is scripted to answer with kept.txt in the temporary
    // home.
    g.dialogs().save.answer = g.home()->File("kept.txt");
    next->close();
    // Processes queued events so the window's close finishes before it is counted.
    QCoreApplication::processEvents();
    QCOMPARE(Children(g.app().main_view()).size(), 0);
    QCOMPARE(ReadFile(g.home()->File("kept.txt")), std::string("kept"));
    // With no editor left, Save is disabled again and the menu bar drops back to the launcher's
    // four menus.
    QVERIFY(!Button(g.app().main_view(), "SaveBtn")->isEnabled());
    QCOMPARE(MenuTitles(g.app().main_view()),
             QStringList({"&File", "&Window", "Signatures", "&Help"}));
  }

  void findAndReplaceWithFolvanesDialogs() {
    AppFixture f;
    f.app().Show("");
    ui::MainWindowView& view = f.app().main_view();
    Button(view, "NewBtn")->trigger();
    QTextEdit* editor = EditorOf(Children(view)[0]);
    editor->setPlainText("page01.eps page02.eps page01.eps");
    f.main().Run(Command::Find);
    ui::FindDialog* find = f.app().search_view().find_dialog();
    QVERIFY(find && find->isVisible());
    find->findChild<QLineEdit*>("FindText")->setText("page01");
    // Find Next hides the dialog and selects the first match, which starts at 0.
    QTest::mouseClick(find->findChild<QPushButton*>("FindNextBtn"), Qt::LeftButton);
    QVERIFY(!find->isVisible());
    QCOMPARE(editor->textCursor().selectedText(), QString("page01"));
    QCOMPARE(editor->textCursor().selectionStart(), 0);

    f.main().Run(Command::Replace);
    ui::ReplaceDialog* replace = f.app().search_view().replace_dialog();
    // The Replace dialog opens with the last search text already filled in.
    QCOMPARE(replace->findChild<QLineEdit*>("FindText")->text(), QString("page01"));
    replace->findChild<QLineEdit*>("ReplaceText")->setText("page09");
    // Replace All searches onward from the current selection. Only the third word changes, and the
    // first page01, selected at 0, stays as it was.
    QTest::mouseClick(replace->findChild<QPushButton*>("ReplaceAllBtn"), Qt::LeftButton);
    QCOMPARE(editor->toPlainText(), QString("page01.eps page02.eps page09.eps"));
    // A second Replace All finds nothing after the cursor and reports NotFound, even though
    // "page01" still starts the text.
    QTest::mouseClick(replace->findChild<QPushButton*>("ReplaceAllBtn"), Qt::LeftButton);
    QCOMPARE(f.dialogs().op.messages.back(), MainWindow::NotFound("page01"));
  }

  void printsToThePrinterTheDialogChose() {
    AppFixture f;
    f.app().Show("");
    f.dialogs().open.answers = {FOLVANE_SHARE "/samples/book.imp"};
    // Opens the sample through the scripted open dialog so there is a document to print.
    f.main().Run(Command::OpenEditor);
    f.main().Run(Command::PrintFile);
    // The print dialog is asked exactly once. The fixture's printer writes a PDF file in the
    // temporary home.
    QCOMPARE(f.dialogs().print.asked, 1);
    const std::string pdf = ReadFile(f.home()->File("printed.pdf"));
    // rfind at position 0 checks only whether the file starts with "%PDF".
    QVERIFY(pdf.rfind("%PDF", 0) == 0);
    QVERIFY(f.dialogs().op.messages.empty());
  }

  void theHelpWindowOpensAtATopic() {
    AppFixture f;
    f.app().Show("");
    f.main().Run(Command::NewEditor);
    // With a text editor active, context help opens text-editor.html at the "4100" anchor.
    f.main().Run(Command::HelpContext);
    ui::HelpWindowView& help = f.app().help_view();
    QVERIFY(help.isVisible());
    QCOMPARE(help.windowTitle(), QString("Folvane Help"));
    const QUrl source = help.browser()->source();
    QCOMPARE(source.fileName(), QString("text-editor.html"));
    QCOMPARE(source.fragment(), QString("4100"));
    QVERIFY(help.browser()->toPlainText().contains("Text editor"));
    QVERIFY(f.dialogs().op.messages.empty());

    f.main().Run(Command::HelpTutorials);
    QCOMPARE(help.browser()->source().fileName(), QString("tutorial.html"));
    // Back becomes enabled after a second page has been shown.
    QVERIFY(help.findChild<QWidget*>("BackBtn")->isEnabled());
    f.main().Run(Command::HelpContents);
    QCOMPARE(help.browser()->source().fileName(), QString("index.html"));
  }

  // The About box is checked without calling Show, so its texts are filled in when the program is
  // built.
  void theAboutBoxShowsTheBuildsTexts() {
    AppFixture f;
    ui::AboutBoxView& about = f.app().about_view();
    QCOMPARE(about.windowTitle(), QString("About Folvane"));
    QCOMPARE(about.findChild<QLabel*>("ProductName")->text(), QString("Folvane"));
    QCOMPARE(about.findChild<QLabel*>("Version")->text(),
             QString("Version ") + ProgramVersionText());
    // The version text on the box and the program's own ProgramVersion field agree.
    QCOMPARE(f.app().app().ProgramVersion, std::string(ProgramVersionText()));
    QCOMPARE(about.findChild<QLabel*>("HistoryCaption")->text(),
             QString("Product  Version History:"));
    QCOMPARE(about.findChild<QPushButton*>("OKButton")->text(), QString("OK"));
  }

  void messageBoxesShowTheLogicsIconAndButtons() {
    const struct {
      Icon icon;
      Buttons buttons;
      QMessageBox::Icon qt_icon;
      QMessageBox::StandardButtons qt_buttons;
    } cases[] = {
        {Icon::Error, Buttons::Ok, QMessageBox::Critical, QMessageBox::Ok},
        {Icon::Question, Buttons::YesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
        {Icon::Warning, Buttons::OkCancel, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel},
        {Icon::None, Buttons::AbortRetryIgnore, QMessageBox::NoIcon,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore},
    };
    for (const auto& c : cases) {
      // MakeBox is given no parent. The unique_ptr owns each box and deletes it at the end of each
      // case.
      std::unique_ptr<QMessageBox> box(ui::QtOperator::MakeBox(
          Message{"line one\r\nline two", "Error Opening INI file", c.icon, c.buttons}, nullptr));
      QCOMPARE(box->icon(), c.qt_icon);
      QCOMPARE(box->standardButtons(), c.qt_buttons);
      // CRLF in the message text becomes "\n" in the box.
      QCOMPARE(box->text(), QString("line one\nline two"));
      QCOMPARE(box->windowTitle(), QString("Error Opening INI file"));
    }
    // A button that maps to an answer gives that answer. 0, which is no standard button, gives the
    // fallback passed in, here No.
    QCOMPARE(ui::QtOperator::ToAnswer(QMessageBox::Yes, Answer::Cancel), Answer::Yes);
    QCOMPARE(ui::QtOperator::ToAnswer(0, Answer::No), Answer::No);
  }
};

// QTEST_MAIN builds the QApplication and runs every private slot as a test.
QTEST_MAIN(MainWindowViewTest)
#include "main_window_view_test.moc"
