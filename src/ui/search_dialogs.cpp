/*
 * Builds the find and replace dialogs over one shared set of fields and sends their button clicks
 * to the main window. SearchFields makes the find text, the match-case and whole-word boxes and,
 * for find only, the direction; Show fills them from options and Options reads them back when a
 * button is clicked. SearchDialogsView makes each dialog on its first request, hides the other so
 * only one is up, and gives it the attached main window; until Attach is called it shows nothing.
 * Both dialogs are modeless: Present shows them, it does not run them.
 */
#include "ui/search_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/qt_text.h"

namespace folvane::ui {
namespace {

QPushButton* AddButton(QVBoxLayout* column, const char* name, const char* caption) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  column->addWidget(button);
  return button;
}

/// The fields on the left, the buttons in a column on the right.
void Arrange(QDialog* dialog, QGridLayout* grid, QVBoxLayout* buttons, QPushButton* first) {
  // The stretch keeps the buttons at the top of their column.
  buttons->addStretch();
  // Return in the find text then presses the first button, Find Next.
  first->setDefault(true);
  auto* layout = new QHBoxLayout(dialog);
  layout->addLayout(grid, 1);
  layout->addLayout(buttons);
}

/// Brings the dialog to the front with its text box focused.
void Present(QDialog* dialog, QLineEdit* text) {
  // raise and activateWindow bring a dialog that is already open back to the front.
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  text->setFocus();
}

}  // namespace

void SearchFields::Build(QDialog* dialog, QGridLayout* grid, bool with_direction) {
  // Grid rows: 0 the find text, 1 left free for the replacement row, 2 the check boxes, 3 the
  // direction.
  text = new QLineEdit(dialog);
  text->setObjectName("FindText");
  auto* label = new QLabel("Fi&nd what:", dialog);
  label->setBuddy(text);
  grid->addWidget(label, 0, 0);
  grid->addWidget(text, 0, 1);
  match_case = new QCheckBox("Match &case", dialog);
  match_case->setObjectName("MatchCase");
  whole_word = new QCheckBox("Match &whole word only", dialog);
  whole_word->setObjectName("WholeWord");
  auto* checks = new QVBoxLayout;
  checks->addWidget(whole_word);
  checks->addWidget(match_case);
  grid->addLayout(checks, 2, 0, 1, 2);
  // Without a direction, up and down stay null, which Show and Options test.
  if (with_direction) {
    auto* box = new QGroupBox("Direction", dialog);
    up = new QRadioButton("&Up", box);
    up->setObjectName("Up");
    down = new QRadioButton("&Down", box);
    down->setObjectName("Down");
    auto* row = new QHBoxLayout(box);
    row->addWidget(up);
    row->addWidget(down);
    grid->addWidget(box, 3, 0, 1, 2);
  }
}

void SearchFields::Show(const SearchOptions& options) {
  text->setText(Q(options.text));
  text->selectAll();
  match_case->setChecked(options.match_case);
  whole_word->setChecked(options.whole_word);
  if (down) down->setChecked(options.down);
  if (up) up->setChecked(!options.down);
}

SearchOptions SearchFields::Options() const {
  SearchOptions options;
  options.text = S(text->text());
  options.match_case = match_case->isChecked();
  options.whole_word = whole_word->isChecked();
  // With no direction the search goes down.
  options.down = down ? down->isChecked() : true;
  return options;
}

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FindDialog");
  setWindowTitle("Find");
  auto* grid = new QGridLayout;
  fields_.Build(this, grid, true);
  auto* buttons = new QVBoxLayout;
  QPushButton* find = AddButton(buttons, "FindNextBtn", "&Find Next");
  QPushButton* cancel = AddButton(buttons, "CancelBtn", "Cancel");
  Arrange(this, grid, buttons, find);
  connect(find, &QPushButton::clicked, this, [this] {
    // The options are read before hiding; the dialog then goes away and the main window does the
    // search.
    const SearchOptions options = fields_.Options();
    hide();
    // main_ is set by Open; until then a click does nothing.
    if (main_) main_->FindConfirmed(options);
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FindDialog::Open(MainWindow& main, const SearchOptions& options) {
  main_ = &main;
  fields_.Show(options);
  Present(this, fields_.text);
}

ReplaceDialog::ReplaceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("ReplaceDialog");
  setWindowTitle("Replace");
  auto* grid = new QGridLayout;
  fields_.Build(this, grid, false);
  replacement_ = new QLineEdit(this);
  replacement_->setObjectName("ReplaceText");
  auto* label = new QLabel("Re&place with:", this);
  label->setBuddy(replacement_);
  grid->addWidget(label, 1, 0);
  grid->addWidget(replacement_, 1, 1);
  auto* buttons = new QVBoxLayout;
  QPushButton* find = AddButton(buttons, "FindNextBtn", "&Find Next");
  QPushButton* replace = AddButton(buttons, "ReplaceBtn", "&Replace");
  QPushButton* all = AddButton(buttons, "ReplaceAllBtn", "Replace &All");
  QPushButton* cancel = AddButton(buttons, "CancelBtn", "Cancel");
  Arrange(this, grid, buttons, find);
  // Unlike Find Next in the find dialog, these buttons leave the dialog open and read the fields
  // afresh on every click.
  connect(find, &QPushButton::clicked, this, [this] {
    if (main_) main_->ReplaceFindNext(fields_.Options(), Replacement());
  });
  connect(replace, &QPushButton::clicked, this, [this] {
    if (main_) main_->ReplaceOne(fields_.Options(), Replacement());
  });
  connect(all, &QPushButton::clicked, this, [this] {
    if (main_) main_->ReplaceAll(fields_.Options(), Replacement());
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string ReplaceDialog::Replacement() const { return S(replacement_->text()); }

void ReplaceDialog::Open(MainWindow& main, const SearchOptions& options,
                         const std::string& replacement) {
  main_ = &main;
  fields_.Show(options);
  replacement_->setText(Q(replacement));
  Present(this, fields_.text);
}

void SearchDialogsView::ShowFind(const SearchOptions& options) {
  if (!main_) return;
  if (replace_) replace_->hide();
  // Made once as a child of the given parent and reused; each Open refills its fields from the
  // options passed.
  if (!find_) find_ = new FindDialog(parent_);
  find_->Open(*main_, options);
}

void SearchDialogsView::ShowReplace(const SearchOptions& options, const std::string& replacement) {
  if (!main_) return;
  if (find_) find_->hide();
  if (!replace_) replace_ = new ReplaceDialog(parent_);
  replace_->Open(*main_, options, replacement);
}

}  // namespace folvane::ui
