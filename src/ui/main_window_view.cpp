/*
 * Qt face of the MainWindow logic: a multi-document area for text editor sub-windows, with a tool
 * bar, menus and a status line. After Attach, the logic's `changed` callback refreshes the parts
 * named by its bit mask. Commands, drops, clipboard changes, activation and close requests go back
 * to the logic, and each forwarding step first checks that logic_ is set. The logic manages the
 * sub-windows through the Create, Destroy, Activate and Arrange calls, and each sub-window is
 * found again by the editor it shows.
 */
#include "ui/main_window_view.h"

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include "ui/qt_text.h"
#include "ui/text_editor_view.h"

namespace folvane::ui {

MainWindowView::MainWindowView(QPrinter& printer) : printer_(printer) {
  setObjectName("FrameForm");
  setWindowTitle(MainWindow::kCaption);
  setWindowIcon(FolvaneIcon("folvane"));
  setAcceptDrops(true);

  mdi_ = new QMdiArea(this);
  mdi_->setObjectName("ClientArea");
  // The launcher bar leaves no room for child windows: the area may shrink to nothing.
  mdi_->setMinimumSize(1, 1);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);

  auto* bar = new QToolBar("Tool bar", this);
  bar->setObjectName("ToolBar");
  bar->setIconSize(QSize(20, 20));
  bar->setMovable(false);
  bar->setFloatable(false);
  addToolBar(Qt::TopToolBarArea, bar);

  status_ = new QLabel(this);
  status_->setObjectName("StatusText");
  statusBar()->setObjectName("StatusBar");
  statusBar()->addWidget(status_, 1);

  auto run = [this](Command command, int index) { Run(command, index); };
  // The third callback receives a menu's name; for the Edit menu it tells the logic whether the
  // clipboard holds text.
  menus_ = std::make_unique<MenuBarBuilder>(menuBar(), run, [this](const std::string& name) {
    if (logic_ && name == "EditMenu") {
      logic_->ClipboardChanged(!QApplication::clipboard()->text().isEmpty());
    }
  });
  tools_ = std::make_unique<ToolBarBuilder>(bar, run);

  connect(mdi_, &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow* window) { SubWindowActivated(window); });
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    if (logic_) logic_->ClipboardChanged(!QApplication::clipboard()->text().isEmpty());
  });
}

MainWindowView::~MainWindowView() {
  // The logic outlives the widgets only briefly: nothing is forwarded while they go.
  disconnect(mdi_, nullptr, this, nullptr);
  disconnect(QApplication::clipboard(), nullptr, this, nullptr);
  for (EditorSubWindow* sub : SubWindows()) sub->view()->Detach();
  if (logic_) logic_->changed = nullptr;
}

void MainWindowView::Attach(MainWindow& logic) {
  logic_ = &logic;
  logic_->changed = [this](int changes) { Refresh(changes); };
  // The clipboard state is passed once here, because the dataChanged connection reports only later
  // changes. Every part is then refreshed.
  logic_->ClipboardChanged(!QApplication::clipboard()->text().isEmpty());
  Refresh(MainWindow::kMenus | MainWindow::kToolBar | MainWindow::kStatus | MainWindow::kSize);
}

void MainWindowView::Run(Command command, int index) {
  // Exit closes the window instead of going to the logic, so it still passes through closeEvent
  // and CloseQuery.
  if (command == Command::Exit) {
    close();
    return;
  }
  if (logic_) logic_->Run(command, index);
}

void MainWindowView::Refresh(int changes) {
  if (!logic_) return;
  if (changes & MainWindow::kMenus) {
    menus_->Apply(logic_->Menus());
    // A menu refresh also retitles each editor sub-window from its editor's caption.
    for (EditorSubWindow* sub : SubWindows()) {
      if (TextEditor* editor = sub->view()->logic()) sub->setWindowTitle(Q(editor->caption()));
    }
  }
  if (changes & MainWindow::kToolBar) tools_->Apply(logic_->ToolBar());
  if (changes & MainWindow::kStatus) status_->setText(Q(logic_->status()));
  if (changes & MainWindow::kSize) ApplySize(logic_->size_request());
}

void MainWindowView::ApplySize(const SizeRequest& size) {
  // The serial makes each request apply only once, so a later refresh does not undo a size the
  // user has since changed.
  if (size.serial == size_serial_) return;
  size_serial_ = size.serial;
  if (isMaximized() || isFullScreen()) showNormal();
  if (size.client) {
    // The client area is what lies below the menu bar.
    const int menu = menuBar()->isVisible() || !isVisible() ? menuBar()->sizeHint().height() : 0;
    resize(size.width, size.height + menu);
  } else {
    // Otherwise the request is for the outer frame, so its border is subtracted: 800×600 with
    // borders of 8 and 30 gives 792×570.
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(size.width - frame.width(), size.height - frame.height());
  }
}

QList<EditorSubWindow*> MainWindowView::SubWindows() const {
  QList<EditorSubWindow*> list;
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    if (auto* sub = dynamic_cast<EditorSubWindow*>(window)) list << sub;
  }
  return list;
}

EditorSubWindow* MainWindowView::SubWindowOf(const TextEditor& editor) const {
  for (EditorSubWindow* sub : SubWindows()) {
    if (sub->view()->logic() == &editor) return sub;
  }
  return nullptr;
}

EditControl& MainWindowView::CreateEditorWindow(TextEditor& editor) {
  auto* view = new TextEditorView(editor, printer_, [this](Command c, int i) { Run(c, i); });
  // A close of the sub-window is handed to the logic's CloseEditor, but only while the view still
  // has its editor.
  auto* sub = new EditorSubWindow(view, [this, view] {
    if (logic_ && view->logic()) logic_->CloseEditor(*view->logic());
  });
  sub->setObjectName("EditForm");
  sub->setWindowIcon(FolvaneIcon("text"));
  sub->setWindowTitle(Q(editor.caption()));
  mdi_->addSubWindow(sub);
  // Three quarters of the area; the area may not have its new size yet.
  const QSize area = mdi_->size() * 3 / 4;
  // The size is at least 560×360. For example, a 600×400 area gives 450×300, which is raised to
  // 560×360.
  sub->resize(std::max(area.width(), 560), std::max(area.height(), 360));
  sub->show();
  view->setFocus();
  return *view;
}

void MainWindowView::DestroyEditorWindow(TextEditor& editor) {
  EditorSubWindow* sub = SubWindowOf(editor);
  if (!sub) return;
  // Detaching first stops the view from forwarding to the editor while the window is going away.
  sub->view()->Detach();
  sub->AllowClose();
  // It may be running its own close event: it goes once that is over.
  sub->hide();
  sub->deleteLater();
}

void MainWindowView::ActivateEditorWindow(TextEditor& editor) {
  if (EditorSubWindow* sub = SubWindowOf(editor)) {
    if (sub->isMinimized()) sub->showNormal();
    mdi_->setActiveSubWindow(sub);
  }
}

void MainWindowView::ArrangeEditorWindows(Command how) {
  if (how == Command::Tile) {
    mdi_->tileSubWindows();
  } else if (how == Command::Cascade) {
    mdi_->cascadeSubWindows();
  } else {
    // Minimised windows in a row along the bottom of the client area.
    int x = 0;
    for (EditorSubWindow* sub : SubWindows()) {
      if (!sub->isMinimized()) continue;
      const QSize size = sub->size();
      if (x > 0 && x + size.width() > mdi_->viewport()->width()) x = 0;
      sub->move(x, mdi_->viewport()->height() - size.height());
      x += size.width();
    }
  }
}

void MainWindowView::SubWindowActivated(QMdiSubWindow* window) {
  if (!logic_) return;
  // While another top-level window (a dialog) is active the area reports no
  // active child; the current child is still the one in front.
  if (!window) window = mdi_->currentSubWindow();
  auto* sub = dynamic_cast<EditorSubWindow*>(window);
  // A hidden sub-window, such as one being destroyed, counts as no editor.
  TextEditor* editor = sub && sub->isVisible() ? sub->view()->logic() : nullptr;
  if (editor != logic_->active_editor()) logic_->EditorActivated(editor);
}

std::vector<std::string> MainWindowView::DroppedFiles(const QMimeData& data) {
  std::vector<std::string> paths;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) paths.push_back(S(url.toLocalFile()));
  }
  return paths;
}

void MainWindowView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindowView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindowView::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = DroppedFiles(*event->mimeData());
  // A drop with no local file is left unaccepted, even though the drag was accepted for having
  // URLs.
  if (paths.empty()) return;
  event->acceptProposedAction();
  if (logic_) logic_->DropFiles(paths);
}

void MainWindowView::closeEvent(QCloseEvent* event) {
  // A false CloseQuery keeps both the window and the program open.
  if (logic_ && !logic_->CloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  // The program ends with its main window, whatever else is open.
  QApplication::quit();
}

}  // namespace folvane::ui
