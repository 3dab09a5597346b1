// The Template editor, the page properties window and the page list through real
// widgets on the offscreen platform.
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "app_fixture.h"
#include "core/paths.h"
#include "templates/page_list.h"
#include "ui/main_window_view.h"
#include "ui/page_list_view.h"
#include "ui/page_properties_view.h"
#include "ui/preview_grid_view.h"
#include "ui/qt_text.h"
#include "ui/template_editor_view.h"
#include "ui/template_editor_window.h"
#include "ui/template_pictures.h"

using namespace folvane;
using folvane::testing::AppFixture;
using folvane::testing::ReadFile;
using folvane::testing::WriteFile;

namespace {

/// The editor of the program in `f`, shown without a modal loop.
struct Shown {
  // Builds the editor from the fixture's dialogs, settings, help, page properties and box finder,
  // then a view bound to it and to the application's page properties window. It waits for the view
  // to be exposed so that later grabs and mouse clicks land on painted widgets; a failed wait only
  // warns, so the test goes on.
  explicit Shown(AppFixture& f) {
    editor = std::make_unique<TemplateEditor>(TemplateEditorServices{
        f.dialogs().dialogs, f.app().settings(), f.app().help(), f.app().page_properties(),
        f.app().box_finder()});
    view = std::make_unique<ui::TemplateEditorView>(*editor, &f.app().page_properties_view());
    editor->Show();
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) qWarning("the editor did not show");
  }
  // Destroys the view before the editor it was built over. This is the same order the members
  // would use anyway, but here it is written out.
  ~Shown() {
    view.reset();
    editor.reset();
  }
  /// A control of the panel or the grid (the page properties window, a child
  /// while the editor shows, has names of its own).
  template <typename T>
  T* find(const char* name) const {
    // Looks in the "Panel" widget first, then in the grid. A missing name returns null after a
    // warning, and callers use the result at once, so the warning names the control that was not
    // found.
    T* child = view->findChild<QWidget*>("Panel")->findChild<T*>(name);
    if (!child) child = grid()->findChild<T*>(name);
    if (!child) qWarning("no control %s", name);
    return child;
  }
  ui::PreviewGridView* grid() const { return view->grid(); }
  // Matches on the cell's page index, not on its place in the cells vector. It gives a point in
  // grid coordinates, or a null QPoint (0,0) when no cell has that index.
  QPoint Centre(int index) const {
    for (const GridCell& cell : grid()->grid().cells) {
      if (cell.index == index) return ui::ToQRect(cell.picture).center();
    }
    return {};
  }

  std::unique_ptr<TemplateEditor> editor;
  std::unique_ptr<ui::TemplateEditorView> view;
};

/// Types over a box's text and ends the entry with Return, as an operator would.
void TypeInto(QLineEdit* box, const QString& text) {
  // Focus and select-all make the typed text replace the old content. Return then commits the
  // entry, so the template is already updated when the call returns.
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
}

// The rect is in the widget's own coordinates, so the same rect grabbed before and after a change
// compares the same area.
QImage Grab(QWidget* widget, const QRect& rect) { return widget->grab(rect).toImage(); }

// Sends a drag-enter and then a drop, as a real drag would, both delivered synchronously. The mime
// data is on the stack and lives across both events; each path becomes a local-file URL.
void DropFiles(QWidget& target, const QStringList& paths, QPoint at) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &drop);
}

}  // namespace

// Each test builds its own AppFixture, so no state carries from one test to the next.
class TemplateEditorViewTest : public QObject {
  Q_OBJECT

 private slots:
  // The editor runs modally here. The shown callback inspects the view while it is open and clicks
  // Cancel, which ends the modal run so that trigger() returns and the checks below can read what
  // was captured.
  void theSignaturesButtonOpensTheEditorModallyOnTheSample() {
    AppFixture f;
    f.app().Show("");
    const std::string sample = f.InstallFile("samples/book.imp");
    f.app().settings().SourcePath = sample;
    f.app().run_state().Interactive = false;
    QStringList missing;
    QString title;
    bool impose_shown = true;
    bool numbering_shown = true;
    QStringList name_boxes;
    // The values are captured inside the callback because the view is gone once the modal run
    // ends.
    f.app().template_window().shown = [&](ui::TemplateEditorView& view) {
      title = view.windowTitle();
      for (const char* name :
           {"TAG", "ComboBox2", "NextBtn", "PrevBtn", "SigN", "ColourTop", "ColourLeft",
            "ColourRight", "ColourGutter", "GripPos", "Layout", "NumRows", "NumCols", "NumShts",
            "ScaleX", "ScaleY", "Width", "Depth", "CropX", "CropY", "PageName", "Force", "Centre",
            "Open", "NewBtn", "SaveBtn", "ImposeBtn", "RadioGroup2", "IncrStart", "HoldNum",
            "NumPairs", "AutoN", "HelpBtn", "CancelBtn", "OKBtn", "PreviewGrid", "SheetWidth",
            "SheetDepth", "ColumnGutter1", "RowGutter1", "MarginRight", "MarginBottom",
            "RowTurned1", "ColumnTurn2", "CaptionLine"}) {
        if (!view.findChild<QWidget*>(name)) missing << name;
      }
      // Impose and the numbering group (Bevel5) are expected hidden, since this program has no job
      // setup yet.
      impose_shown = view.findChild<QPushButton*>("ImposeBtn")->isVisible();
      numbering_shown = view.findChild<QGroupBox*>("Bevel5")->isVisible();
      // The four name boxes show the sample's first pages in grid order: page01, page04, page05,
      // page08.
      for (int i = 1; i <= 4; ++i) {
        name_boxes << view.findChild<QLineEdit*>(QString("NameBox%1").arg(i))->text();
      }
      view.findChild<QPushButton*>("CancelBtn")->click();
    };
    f.app().main_view().findChild<QAction*>("TemplateBtn")->trigger();
    QCOMPARE(missing, QStringList());
    QCOMPARE(title, ui::Q(sample));
    QVERIFY(!impose_shown);  // no job setup in this program yet
    QVERIFY(!numbering_shown);
    QCOMPARE(name_boxes, QStringList({"page01.eps", "page04.eps", "page05.eps", "page08.eps"}));
    // Interactive was set false before the run and is expected true after it, so the editor's run
    // leaves it set.
    QVERIFY(f.app().run_state().Interactive);
    QCOMPARE(f.main().size_request().width, 450);
    QVERIFY(f.app().template_window().editor() == nullptr);  // freed after it closed

    // A Template dropped on the main window opens the editor by its type.
    bool opened = false;
    // The callback is replaced so the drop check below only records whether the editor opened on
    // the sample.
    f.app().template_window().shown = [&](ui::TemplateEditorView& view) {
      opened = view.windowTitle() == ui::Q(sample);
      view.findChild<QPushButton*>("CancelBtn")->click();
    };
    DropFiles(f.app().main_view(), {ui::Q(sample)}, QPoint(10, 10));
    QVERIFY(opened);
  }

  // One click with the Rotate tool sets Rotation to 1 on page 2, marks the template modified and
  // changes the painted picture. Three more clicks restore the grabbed pixels exactly, so a
  // picture cycles through four turns.
  void theRotateToolTurnsAClickedPositionAndTheGridRepaints() {
    AppFixture f;
    f.app().settings().SourcePath = f.InstallFile("samples/book.imp");
    Shown s(f);
    const QRect picture = ui::ToQRect(s.grid()->grid().cells[2].picture);
    const QImage before = Grab(s.grid(), picture);
    s.find<QRadioButton>("ToolRotate")->click();
    QCOMPARE(s.editor->tool(), EditorTool::Rotate);
    // The Rotate tool swaps the grid's cursor for a bitmap cursor.
    QCOMPARE(s.grid()->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseClick(s.grid(), Qt::LeftButton, {}, picture.center());
    QCOMPARE(s.editor->tmpl().Pages[2].Rotation, 1);
    QVERIFY(s.editor->modified());
    QVERIFY(Grab(s.grid(), picture) != before);
    // Four turns bring the picture back.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(s.grid(), Qt::LeftButton, {}, picture.center());
    QCOMPARE(Grab(s.grid(), picture), before);
  }

  // Rows and columns are only editable once the layout is Adhoc, and rows then start at 1. Typing
  // 3 rows and 20 columns clamps the columns to 16, giving 3 × 16 = 48 pages, name boxes NameBox1
  // to NameBox48, and a 32-pixel-wide last cell.
  void typedRowsAndColumnsRebuildTheGrid() {
    AppFixture f;
    Shown s(f);
    QComboBox* layout = s.find<QComboBox>("Layout");
    QLineEdit* rows = s.find<QLineEdit>("NumRows");
    QLineEdit* cols = s.find<QLineEdit>("NumCols");
    QVERIFY(!rows->isEnabled());
    // Emits the combo's activated signal directly, which is what the view reacts to when a list
    // entry is picked.
    emit layout->activated(kLayoutAdhoc);  // what choosing "Adhoc" in the list sends
    QVERIFY(rows->isEnabled());
    QCOMPARE(rows->text(), QString("1"));
    TypeInto(rows, "3");
    TypeInto(cols, "20");
    QCOMPARE(cols->text(), QString("16"));
    QCOMPARE(s.editor->tmpl().NumPages, 48);
    QVERIFY(s.view->findChild<QLineEdit*>("NameBox48"));
    QVERIFY(!s.view->findChild<QLineEdit*>("NameBox49"));
    QCOMPARE(s.view->findChild<QCheckBox*>("RowTurned1")->text(), QString("R"));
    QCOMPARE(s.grid()->grid().cells[47].picture.width, 32);
    // The replaced boxes are only removed once queued events run, so the count is taken after
    // processing them.
    QCoreApplication::processEvents();  // the old boxes go
    QCOMPARE(s.grid()->findChildren<QLineEdit*>(QRegularExpression("^NameBox")).size(), 48);
  }

  // A typed name marks page 0 as Custom and paints its box yellow (255, 255, 0).
  void typedNamesGutterBarAndSaveWriteTheFile() {
    AppFixture f;
    Shown s(f);
    QLineEdit* name = s.grid()->name_box(0);
    TypeInto(name, "cover.eps");
    QVERIFY(s.editor->tmpl().Pages[0].Custom);
    QCOMPARE(name->palette().color(QPalette::Base), QColor(255, 255, 0));

    // The gutter bar: tick Gutter, close the message, click the gutter's box.
    s.find<QCheckBox>("ColourGutter")->click();
    QCOMPARE(f.dialogs().op.messages.back().text,
             std::string("Select the Required Gutter Dialog after closing this message"));
    QLineEdit* gutter = s.grid()->gutter_box({GutterKind::Column, 1});
    QTest::mouseClick(gutter, Qt::LeftButton);
    QCOMPARE(gutter->text(), QString("14"));
    QCOMPARE(s.find<QLineEdit>("SheetWidth")->text(), QString(" 454.0 mm"));

    const std::string path = f.home()->File("saved.imp");
    // The save dialog's answer is preset so Save writes straight to this path. The title then
    // shows the path and the modified flag clears.
    f.dialogs().save.answer = path;
    QTest::mouseClick(s.find<QPushButton>("SaveBtn"), Qt::LeftButton);
    QCOMPARE(s.view->windowTitle(), ui::Q(path));
    QVERIFY(!s.editor->modified());
    const std::string text = ReadFile(path);
    // rfind at position 0 is a starts-with check. The file begins with a CRLF-ended header line
    // followed by the template's fields.
    QVERIFY(text.rfind("VexoV6.0\r\n/ \"Default\" \"mt\" 0 0 0 1 0 1 4 ", 0) == 0);
    QVERIFY(text.find("\"cover.eps\"") != std::string::npos);
  }

  // OK on a modified template asks a Yes/No/Cancel question, and answering Cancel keeps the editor
  // open. The Cancel button closes it without asking, so the message count stays at 1.
  void closingAsksOnlyWhenModifiedAndReady() {
    AppFixture f;
    Shown s(f);
    auto& op = f.dialogs().op;
    TypeInto(s.find<QLineEdit>("TAG"), "Changed");
    op.answers = {Answer::Cancel};
    QTest::mouseClick(s.find<QPushButton>("OKBtn"), Qt::LeftButton);
    QCOMPARE(op.messages.size(), std::size_t{1});
    QCOMPARE(op.messages[0].text, std::string("Save this Signature?"));
    QCOMPARE(op.messages[0].buttons, Buttons::YesNoCancel);
    QVERIFY(s.view->isVisible());
    // Cancel closes without the question.
    QTest::mouseClick(s.find<QPushButton>("CancelBtn"), Qt::LeftButton);
    QCOMPARE(op.messages.size(), std::size_t{1});
    QVERIFY(!s.view->isVisible());
  }

  void filesDroppedOnThePicturesAndThePagePropertiesWindow() {
    AppFixture f;
    Shown s(f);
    const std::string page = f.InstallFile("samples/page03.eps");
    // The drop goes to the view, so the centre of cell 1 is mapped from grid to view coordinates.
    // Of the two dropped files, only the name on page 1 is checked.
    const QPoint at = s.grid()->mapTo(s.view.get(), s.Centre(1));
    DropFiles(*s.view, {ui::Q(page), ui::Q(f.InstallFile("samples/page04.eps"))}, at);
    QCOMPARE(s.editor->tmpl().Pages[1].Name, std::string("page03.eps"));
    QCOMPARE(s.grid()->name_box(1)->text(), QString("page03.eps"));

    // A double click with the Text tool opens the page properties beside it.
    QTest::mouseDClick(s.grid(), Qt::LeftButton, {}, s.Centre(1));
    ui::PagePropertiesView& properties = f.app().page_properties_view();
    QVERIFY(properties.isVisible());
    QCOMPARE(properties.windowTitle(), QString("Page Properties - page03.eps"));
    QCOMPARE(properties.box(PageProperties::PWidth)->text(), QString("210"));
    QCOMPARE(properties.findChild<QCheckBox*>("PCustom")->isChecked(), true);
    // Edits in the window go straight into the template: width 148 and Rotate3 giving Rotation 3.
    // The cell stays highlighted while the window is open and loses the highlight when OK hides
    // it.
    TypeInto(properties.box(PageProperties::PWidth), "148");
    QCOMPARE(s.editor->tmpl().Pages[1].Width, 148.0);
    properties.findChild<QRadioButton*>("Rotate3")->click();
    QCOMPARE(s.editor->tmpl().Pages[1].Rotation, 3);
    QVERIFY(s.grid()->grid().cells[1].highlighted);
    QTest::mouseClick(properties.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    QVERIFY(!properties.isVisible());
    QVERIFY(!s.grid()->grid().cells[1].highlighted);

    // Centre in the dialog uses the page's own file.
    QTest::mouseDClick(s.grid(), Qt::LeftButton, {}, s.Centre(1));
    // Centre asks a question first; answering No still fills in a nonzero crop X from the page's
    // own file.
    f.dialogs().op.answers = {Answer::No};
    QTest::mouseClick(properties.findChild<QPushButton*>("Centre"), Qt::LeftButton);
    QVERIFY(properties.box(PageProperties::PCropX)->text() != QString("0"));

    // New closes it.
    QTest::mouseClick(s.find<QPushButton>("NewBtn"), Qt::LeftButton);
    QVERIFY(!properties.isVisible());
    QVERIFY(!f.app().page_properties().open());
  }

  void thePageListTicksSelectsAndAppendsSections() {
    AppFixture f;
    f.app().settings().SourcePath = f.InstallFile("samples/book.imp");
    // The name callback returns an empty string for any page number. The queue callback collects
    // the text the list appends.
    PageList list(f.app().settings(), f.dialogs().op, [](int) { return std::string(); });
    std::string queue;
    list.append_to_queue = [&](const std::string& text) { queue += text; };
    QVERIFY(list.Load());
    ui::PageListView view(list);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.windowTitle(), QString("Publication Page to Section Converter"));
    QListWidget* lines = view.findChild<QListWidget*>("SelectedPageList");
    QCOMPARE(lines->count(), 8);
    QCOMPARE(lines->item(4)->text(), QString("002    page02.eps"));
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                      lines->visualItemRect(lines->item(4)).center());
    QCOMPARE(lines->item(4)->checkState(), Qt::Checked);
    QLineEdit* selection = view.findChild<QLineEdit*>("Selection");
    QCOMPARE(selection->placeholderText(),
             QString("Enter Unique identifiers delimited by a space to search list"));
    QTest::keyClicks(selection, "page01");
    QTest::mouseClick(view.findChild<QPushButton*>("SelectBtn"), Qt::LeftButton);
    QCOMPARE(lines->item(0)->checkState(), Qt::Checked);
    QCOMPARE(selection->text(), QString());
    // OK sends the two ticked lines to the queue as " 1 2" and hides the window.
    QTest::mouseClick(view.findChild<QPushButton*>("OKbtn"), Qt::LeftButton);
    QCOMPARE(queue, std::string(" 1 2"));
    QVERIFY(!view.isVisible());
  }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TemplateEditorViewTest)
#include "template_editor_view_test.moc"
