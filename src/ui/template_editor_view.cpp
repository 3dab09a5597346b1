/*
 * A dialog over the TemplateEditor logic: the preview grid in a scroll area on the left, and on
 * the right a panel of boxes, check boxes, radio groups and buttons built once by BuildPanel. Each
 * widget hands what the user does to an editor method; the editor answers through its changed
 * callback, and Refresh copies EditorControls into the widgets and redraws the grid. The
 * destructor cuts the children's signals and removes the callback, so neither side reaches the
 * other once the view goes. Dropped local files reach the editor with grid coordinates, and
 * closing passes through CloseQuery.
 */
#include "ui/template_editor_view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/menu_builder.h"
#include "ui/page_properties_view.h"
#include "ui/preview_grid_view.h"
#include "ui/qt_text.h"
#include "ui/quiet_children.h"

namespace folvane::ui {
namespace {

// Keeps only local file paths; null data or data without URLs gives an empty list.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(S(url.toLocalFile()));
  }
  return paths;
}

}  // namespace

TemplateEditorView::TemplateEditorView(TemplateEditor& editor, PagePropertiesView* properties,
                                       QWidget* parent)
    : QDialog(parent), editor_(editor), properties_(properties) {
  setObjectName("TemplateEditor");
  setWindowIcon(FolvaneIcon("template"));
  // Drops are taken by the dialog itself; each box refuses drops, so a file dropped on one still
  // reaches dropEvent.
  setAcceptDrops(true);
  setSizeGripEnabled(true);

  // Made without a parent; setWidget hands it to the scroll area, which owns it from then on.
  grid_ = new PreviewGridView(editor_);
  auto* scroll = new QScrollArea;
  scroll->setObjectName("GridArea");
  scroll->setWidget(grid_);
  scroll->setAlignment(Qt::AlignCenter);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setMinimumWidth(kGridPanelWidth / 2);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(scroll, 1);
  layout->addWidget(BuildPanel());
  // Wide enough for the whole grid panel beside the side panel.
  resize(kGridPanelWidth + 420, kGridPanelHeight + 40);

  // Paired with the destructor, which gives the page properties window a null owner again.
  if (properties_) properties_->SetOwnerWindow(this);
  // Replaces any earlier callback; Refresh shows everything whatever the flags say.
  editor_.changed = [this](int changes) { Refresh(changes); };
  // Fills the widgets from the editor before the dialog is first shown.
  Refresh(TemplateEditor::kPanel | TemplateEditor::kGrid | TemplateEditor::kCaption |
          TemplateEditor::kCursor);
}

TemplateEditorView::~TemplateEditorView() {
  // Cut first: while the children are destroyed, a focused box still emits editingFinished, which
  // would call BoxLeft into a view that is half gone.
  DisconnectChildren(*this);
  // Without this the editor would call Refresh on a destroyed view.
  editor_.changed = nullptr;
  // The page properties window outlives this one: it must not go with it.
  if (properties_) properties_->SetOwnerWindow(nullptr);
}

QPushButton* TemplateEditorView::Button(const char* name, const char* caption) {
  // Made without a parent; the layout it is added to gives it one.
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  // Return in a box is no click on a button of this window.
  button->setAutoDefault(false);
  return button;
}

QWidget* TemplateEditorView::BuildPanel() {
  auto* panel = new QWidget;
  panel->setObjectName("Panel");
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);

  auto* line = new QLabel(TemplateEditor::kCaptionLine);
  line->setObjectName("CaptionLine");
  line->setWordWrap(true);
  QFont bold = line->font();
  bold.setBold(true);
  line->setFont(bold);
  column->addWidget(line);

  // One box per EditorBox in enum order, so boxes_, kBoxNames and EditorControls::boxes share an
  // index.
  for (int b = 0; b < kEditorBoxCount; ++b) {
    const auto box = static_cast<EditorBox>(b);
    auto* edit = new QLineEdit;
    edit->setObjectName(TemplateEditor::kBoxNames[static_cast<std::size_t>(b)]);
    edit->setAcceptDrops(false);
    // textEdited fires only for the user's typing, not for setText, so Refresh writing a box does
    // not come back as BoxEdited.
    connect(edit, &QLineEdit::textEdited, this,
            [this, box](const QString& text) { editor_.BoxEdited(box, S(text)); });
    // editingFinished comes on Return or when the box loses the focus.
    connect(edit, &QLineEdit::editingFinished, this, [this, box] { editor_.BoxLeft(box); });
    boxes_[static_cast<std::size_t>(b)] = edit;
  }
  // These limits stop typing past the logic's maximum lengths.
  box(EditorBox::TAG)->setMaxLength(static_cast<int>(kMaxTagLength));
  box(EditorBox::PageName)->setMaxLength(static_cast<int>(kMaxPageNameLength));
  box(EditorBox::AutoN)->setMaxLength(static_cast<int>(kMaxPatternLength));
  // Each call makes a new label, so each box's label is placed once.
  auto label = [](EditorBox b) {
    return new QLabel(TemplateEditor::kBoxLabels[static_cast<std::size_t>(b)]);
  };

  // Sections.
  auto* selector = new QGroupBox(TemplateEditor::kSignatureSelector);
  selector->setObjectName("SignatureSelector");
  auto* selector_grid = new QGridLayout(selector);
  sections_ = new QComboBox;
  sections_->setObjectName("ComboBox2");
  // activated fires only for the user's choice, so setCurrentIndex in Refresh does not call
  // SectionSelected.
  connect(sections_, &QComboBox::activated, this, [this](int i) { editor_.SectionSelected(i); });
  QPushButton* prev = Button("PrevBtn", TemplateEditor::kPrevCaption);
  QPushButton* next = Button("NextBtn", TemplateEditor::kNextCaption);
  connect(prev, &QPushButton::clicked, this, [this] { editor_.PrevClick(); });
  connect(next, &QPushButton::clicked, this, [this] { editor_.NextClick(); });
  sig_n_ = new QLabel;
  sig_n_->setObjectName("SigN");
  QFont large = sig_n_->font();
  // Twice the panel's font size and bold, for a large number.
  large.setPointSizeF(large.pointSizeF() * 2.0);
  large.setBold(true);
  sig_n_->setFont(large);
  sig_n_->setFrameShape(QFrame::Panel);
  sig_n_->setFrameShadow(QFrame::Sunken);
  sig_n_->setAlignment(Qt::AlignCenter);
  selector_grid->addWidget(sections_, 0, 0, 1, 2);
  selector_grid->addWidget(sig_n_, 0, 2, 2, 1);
  selector_grid->addWidget(prev, 1, 0);
  selector_grid->addWidget(next, 1, 1);
  selector_grid->addWidget(label(EditorBox::TAG), 2, 0, 1, 3);
  selector_grid->addWidget(box(EditorBox::TAG), 3, 0, 1, 3);
  column->addWidget(selector);

  // Colour bars and grip side by side.
  auto* bars = new QGroupBox(TemplateEditor::kColourBarGroup);
  bars->setObjectName("ColourBarGroup");
  auto* bars_column = new QGridLayout(bars);
  // The four bars sit in a 2 by 2 grid, i / 2 giving the row and i % 2 the column, so bar 3 lands
  // at row 1, column 1. Their order must match the checks array in Refresh; clicked, unlike
  // toggled, is not sent by setChecked.
  for (int i = 0; i < 4; ++i) {
    auto* check = new QCheckBox(TemplateEditor::kColourBarItems[static_cast<std::size_t>(i)]);
    check->setObjectName(TemplateEditor::kColourBarNames[static_cast<std::size_t>(i)]);
    const auto bar = static_cast<ColourBar>(i);
    connect(check, &QCheckBox::clicked, this,
            [this, bar](bool checked) { editor_.ColourBarClick(bar, checked); });
    bars_column->addWidget(check, i / 2, i % 2);
    colour_bars_[static_cast<std::size_t>(i)] = check;
  }
  auto* grip = new QGroupBox(TemplateEditor::kGripGroup);
  grip->setObjectName("GripPos");
  auto* grip_column = new QGridLayout(grip);
  grip_ = new QButtonGroup(this);
  // Ids run from 0 to kGripPosNone inclusive and equal the button's index, so Refresh finds the
  // button by c.grip_pos. Three go to a column: id 4 goes to row 1, column 1.
  for (int i = 0; i <= kGripPosNone; ++i) {
    auto* radio = new QRadioButton(TemplateEditor::kGripItems[static_cast<std::size_t>(i)]);
    radio->setObjectName(QString("GripPos%1").arg(TemplateEditor::kGripItems[static_cast<std::size_t>(i)]));
    grip_->addButton(radio, i);
    grip_column->addWidget(radio, i % 3, i / 3);
  }
  // idClicked comes only from clicks, not from setChecked in Refresh.
  connect(grip_, &QButtonGroup::idClicked, this, [this](int id) { editor_.GripPosClick(id); });
  auto* bars_and_grip = new QHBoxLayout;
  bars_and_grip->addWidget(bars);
  bars_and_grip->addWidget(grip);
  column->addLayout(bars_and_grip);

  // The grid and the page defaults.
  auto* form = new QFormLayout;
  layout_ = new QComboBox;
  layout_->setObjectName("Layout");
  // The combo's index is the layout number, here and in Refresh.
  for (int i = 0; i < kLayoutCount; ++i) layout_->addItem(LayoutName(i));
  connect(layout_, &QComboBox::activated, this, [this](int i) { editor_.LayoutSelected(i); });
  form->addRow(TemplateEditor::kLayoutLabel, layout_);
  auto* grid_boxes = new QHBoxLayout;
  grid_boxes->addWidget(label(EditorBox::NumRows));
  grid_boxes->addWidget(box(EditorBox::NumRows));
  grid_boxes->addWidget(label(EditorBox::NumCols));
  grid_boxes->addWidget(box(EditorBox::NumCols));
  form->addRow(grid_boxes);
  form->addRow(label(EditorBox::NumShts), box(EditorBox::NumShts));
  auto* defaults = new QGridLayout;
  // Three rows of pairs; pair member c takes grid columns 2c and 2c+1, so the Depth box sits at
  // row 1, column 3.
  const EditorBox pairs[][2] = {{EditorBox::ScaleX, EditorBox::ScaleY},
                                {EditorBox::Width, EditorBox::Depth},
                                {EditorBox::CropX, EditorBox::CropY}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 2; ++c) {
      defaults->addWidget(label(pairs[r][c]), r, c * 2);
      defaults->addWidget(box(pairs[r][c]), r, c * 2 + 1);
    }
  }
  form->addRow(defaults);
  form->addRow(label(EditorBox::PageName), box(EditorBox::PageName));
  column->addLayout(form);

  // The buttons of the Template as a whole.
  QPushButton* force = Button("Force", TemplateEditor::kForceCaption);
  force->setStyleSheet("QPushButton { color: white; background-color: #c0392b; font-weight: bold; }");
  QPushButton* centre = Button("Centre", TemplateEditor::kCentreCaption);
  QPushButton* open = Button("Open", TemplateEditor::kOpenCaption);
  QPushButton* make = Button("NewBtn", TemplateEditor::kNewCaption);
  QPushButton* save = Button("SaveBtn", TemplateEditor::kSaveCaption);
  impose_ = Button("ImposeBtn", TemplateEditor::kImposeCaption);
  connect(force, &QPushButton::clicked, this, [this] { editor_.ForceClick(); });
  connect(centre, &QPushButton::clicked, this, [this] { editor_.CentreClick(); });
  connect(open, &QPushButton::clicked, this, [this] { editor_.OpenClick(); });
  connect(make, &QPushButton::clicked, this, [this] { editor_.NewClick(); });
  connect(save, &QPushButton::clicked, this, [this] { editor_.SaveClick(); });
  connect(impose_, &QPushButton::clicked, this, [this] { editor_.ImposeClick(); });
  auto* actions = new QGridLayout;
  actions->addWidget(force, 0, 0);
  actions->addWidget(centre, 0, 1);
  actions->addWidget(impose_, 0, 2);
  actions->addWidget(open, 1, 0);
  actions->addWidget(make, 1, 1);
  actions->addWidget(save, 1, 2);
  column->addLayout(actions);

  // Tools and numbering.
  auto* tool_box = new QGroupBox(TemplateEditor::kToolGroup);
  tool_box->setObjectName("RadioGroup2");
  auto* tool_grid = new QGridLayout(tool_box);
  tools_ = new QButtonGroup(this);
  for (int i = 0; i < kEditorToolCount; ++i) {
    auto* radio = new QRadioButton(TemplateEditor::kToolItems[static_cast<std::size_t>(i)]);
    radio->setObjectName(
        QString("Tool%1").arg(QString(TemplateEditor::kToolItems[static_cast<std::size_t>(i)]).remove(' ')));
    tools_->addButton(radio, i);
    tool_grid->addWidget(radio, i % 3, i / 3);  // two columns
  }
  connect(tools_, &QButtonGroup::idClicked, this, [this](int id) { editor_.ToolSelected(id); });
  column->addWidget(tool_box);

  // Shown or hidden by Refresh from c.numbering_visible.
  numbering_ = new QGroupBox;
  numbering_->setObjectName("Bevel5");
  auto* numbering_grid = new QGridLayout(numbering_);
  numbering_grid->addWidget(label(EditorBox::IncrStart), 0, 0);
  numbering_grid->addWidget(box(EditorBox::IncrStart), 0, 1);
  numbering_grid->addWidget(label(EditorBox::HoldNum), 1, 0);
  numbering_grid->addWidget(box(EditorBox::HoldNum), 1, 1);
  numbering_grid->addWidget(new QLabel(TemplateEditor::kHoldNumAfter), 1, 2);
  num_pairs_ = new QCheckBox(TemplateEditor::kNumPairsCaption);
  num_pairs_->setObjectName("NumPairs");
  connect(num_pairs_, &QCheckBox::clicked, this,
          [this](bool checked) { editor_.NumPairsClick(checked); });
  numbering_grid->addWidget(num_pairs_, 2, 0, 1, 3);
  numbering_grid->addWidget(box(EditorBox::AutoN), 3, 0, 1, 3);
  column->addWidget(numbering_);
  column->addStretch(1);

  QPushButton* help = Button("HelpBtn", TemplateEditor::kHelpCaption);
  QPushButton* cancel = Button("CancelBtn", TemplateEditor::kCancelCaption);
  QPushButton* ok = Button("OKBtn", TemplateEditor::kOkCaption);
  connect(help, &QPushButton::clicked, this, [this] { editor_.HelpClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] {
    // The editor is told first; close() on a shown dialog then goes through reject(), so
    // CloseQuery still decides whether the window goes.
    editor_.CancelClick();
    close();
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    editor_.OKClick();
    close();
  });
  auto* closing = new QHBoxLayout;
  closing->addWidget(help);
  closing->addStretch(1);
  closing->addWidget(cancel);
  closing->addWidget(ok);
  column->addLayout(closing);
  return panel;
}

void TemplateEditorView::Refresh(int changes) {
  (void)changes;  // everything is cheap to show again
  const EditorControls& c = editor_.controls();
  setWindowTitle(Q(editor_.caption()));
  for (int b = 0; b < kEditorBoxCount; ++b) {
    QLineEdit* edit = boxes_[static_cast<std::size_t>(b)];
    const QString text = Q(c.boxes[static_cast<std::size_t>(b)]);
    // Only a changed text is written, so the box being typed in keeps its cursor and selection.
    if (edit->text() != text) edit->setText(text);
  }
  box(EditorBox::NumRows)->setEnabled(c.rows_cols_enabled);
  box(EditorBox::NumCols)->setEnabled(c.rows_cols_enabled);
  // Same order as the check boxes made in BuildPanel: top, left, right, gutter.
  const bool checks[] = {c.colour_top, c.colour_left, c.colour_right, c.colour_gutter};
  for (std::size_t i = 0; i < colour_bars_.size(); ++i) colour_bars_[i]->setChecked(checks[i]);
  // An id with no button leaves the radio buttons as they are.
  if (QAbstractButton* radio = grip_->button(c.grip_pos)) radio->setChecked(true);
  if (QAbstractButton* radio = tools_->button(c.tool)) radio->setChecked(true);
  QStringList items;
  for (const std::string& item : c.sections) items << Q(item);
  QStringList shown;
  for (int i = 0; i < sections_->count(); ++i) shown << sections_->itemText(i);
  // The combo is refilled only when its items differ, since clear() would also reset its current
  // index.
  if (shown != items) {
    sections_->clear();
    sections_->addItems(items);
  }
  // A section index of -1 leaves no item selected.
  sections_->setCurrentIndex(c.section_index);
  layout_->setCurrentIndex(c.layout);
  sig_n_->setText(Q(c.sig_n));
  numbering_->setVisible(c.numbering_visible);
  num_pairs_->setChecked(c.num_pairs);
  impose_->setVisible(c.impose_visible);
  // The preview grid is shown again from the editor on every change too.
  grid_->Refresh();
}

void TemplateEditorView::reject() {
  // Escape, the title bar's close button and close() all end here; a false CloseQuery keeps the
  // dialog open.
  if (!editor_.CloseQuery()) return;
  // Closed runs only once the editor has agreed, and before the dialog hides.
  editor_.Closed();
  QDialog::reject();
}

void TemplateEditorView::dragEnterEvent(QDragEnterEvent* event) {
  // A drag with no local file is not accepted, so it cannot be dropped here.
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TemplateEditorView::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = LocalFiles(event->mimeData());
  if (paths.empty()) return;
  event->acceptProposedAction();
  // The position is mapped from dialog to grid coordinates; a drop beside the grid gives values
  // outside the grid's size, even negative ones.
  const QPoint at = grid_->mapFrom(this, event->position().toPoint());
  editor_.DropFiles(paths, at.x(), at.y());
}

}  // namespace folvane::ui
