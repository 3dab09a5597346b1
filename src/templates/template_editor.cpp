/*
 * Drives the Template editor. It holds the Template being edited (t_), the panel's control state
 * (c_) and its own copies of the grid's name, gutter and margin box texts, and turns the
 * operator's events into changes of t_. Many handlers do nothing until ready_ is set, change t_,
 * then call Touched. Touched marks the Template modified when asked, recomputes the sheet size,
 * refills the page properties dialog if this editor owns it, and tells the view through changed
 * what to redraw. The dialog is acted on only while OwnsProperties holds, and its notices come
 * back through Notice. Grid() passes the box copies to LayOutGrid, so the grid shows typed text
 * until a box is left.
 */
#include "templates/template_editor.h"

#include <algorithm>
#include <cmath>

#include "core/paths.h"
#include "core/text.h"
#include "templates/layout.h"
#include "templates/template_file.h"
#include "templates/template_text.h"

namespace folvane {
namespace {

/// A box's number rounded to an int; text that is no number reads as 0.
int Rounded(const std::string& text) {
  // The clamp keeps lround within int range: "2.5" gives 3, "1e20" gives 1000000000.
  const double value = std::clamp(ToReal(text), -1e9, 1e9);
  return static_cast<int>(std::lround(value));
}

std::string Shown(double value) { return Format("%6.2f", value); }

bool IsGutter(GutterRef ref) {
  return ref.kind == GutterKind::Column || ref.kind == GutterKind::Row;
}

}  // namespace

TemplateEditor::TemplateEditor(const TemplateEditorServices& services)
    : dialogs_(services.dialogs),
      settings_(services.settings),
      help_(services.help),
      properties_(services.properties),
      boxes_(services.boxes),
      job_setup_(services.job_setup) {
  // The Impose control shows only when a job setup window was supplied.
  c_.impose_visible = job_setup_ != nullptr;
}

TemplateEditor::~TemplateEditor() {
  // The dialog must not keep sending notices to an editor that is gone.
  changed = nullptr;
  // Closing the dialog sends notice 10 back into Notice while the editor still exists; with
  // changed already cleared, the resulting Notify reaches no view.
  Closed();
}

Message TemplateEditor::SaveQuestion() {
  return {"Save this Signature?", "Confirm", Icon::Warning, Buttons::YesNoCancel};
}

Message TemplateEditor::SaveBeforeImposing() {
  return {"This Template needs to be saved before Imposing", "Impose", Icon::Information,
          Buttons::Ok};
}

Message TemplateEditor::ChooseGutterMessage() {
  return {"Select the Required Gutter Dialog after closing this message", "Gutter Colour Bar",
          Icon::Information, Buttons::Ok};
}

// --- Showing, New ---

void TemplateEditor::Show() {
  // ready_ stays false while the Template and boxes are filled, so handlers that check it ignore
  // anything in between.
  ready_ = false;
  caption_ = "New";
  const std::string path = settings_.SourcePath;
  if (path.empty()) {
    NewReset();
  } else {
    // A failed read leaves the caption "New", but the folder, preparation and filling still run on
    // t_.
    if (ReadTemplate(path, t_, true, dialogs_.op)) caption_ = path;
    page_folder_ = DirectoryPart(path);
    PrepareForEditing(t_);
    current_section_ = 0;
    gutter_selection_ = false;
    ShowValues();
    RebuildBoxes();
  }
  ready_ = true;
  // A freshly shown Template counts as unmodified, whatever the filling touched.
  modified_ = false;
  Notify(kPanel | kGrid | kCaption | kCursor);
}

void TemplateEditor::NewReset() {
  ready_ = false;
  modified_ = false;
  SetCursor(EditorCursor::Normal);
  // The dialog is closed before t_ is replaced, so its final notice lands on the old Template, not
  // on the new one.
  CloseProperties();
  t_ = NewTemplate();
  current_section_ = 0;
  gutter_selection_ = false;
  ShowValues();
  caption_ = "NEW";
  // Overrides the choice ShowValues made from the layout.
  c_.rows_cols_enabled = false;
  RebuildBoxes();
  ready_ = true;
}

void TemplateEditor::NewClick() {
  NewReset();
  Notify(kPanel | kGrid | kCaption | kCursor);
}

// Resets the numbering boxes to fixed texts and clears edited_, so a later BoxLeft does not apply
// filled-in values as if typed.
void TemplateEditor::ShowValues() {
  c_.layout = t_.Layout;
  c_.rows_cols_enabled = t_.Layout == kLayoutAdhoc;
  BoxText(EditorBox::NumShts) = Format("%d", t_.NumShts);
  BoxText(EditorBox::NumRows) = Format("%d", t_.NumRows);
  BoxText(EditorBox::NumCols) = Format("%d", t_.NumCols);
  ShowDefaultsBoxes();
  BoxText(EditorBox::PageName) = t_.PageName;
  BoxText(EditorBox::AutoN) = "#%d";
  BoxText(EditorBox::IncrStart) = "1";
  BoxText(EditorBox::HoldNum) = "1";
  edited_.fill(false);
  ShowSectionList();
  ShowSection();
  c_.tool = static_cast<int>(EditorTool::Text);
  c_.numbering_visible = false;
  SetCursor(EditorCursor::Normal);
}

void TemplateEditor::ShowDefaultsBoxes() {
  BoxText(EditorBox::Width) = Shown(t_.Width);
  BoxText(EditorBox::Depth) = Shown(t_.Depth);
  BoxText(EditorBox::CropX) = Shown(t_.CropX);
  BoxText(EditorBox::CropY) = Shown(t_.CropY);
  BoxText(EditorBox::ScaleX) = Shown(t_.ScaleX);
  BoxText(EditorBox::ScaleY) = Shown(t_.ScaleY);
}

void TemplateEditor::ShowSectionList() {
  c_.sections.clear();
  const int count = SectionCount(t_);
  // Entries read like " 1 of 3".
  for (int s = 1; s <= count; ++s) c_.sections.push_back(Format("%2d of %d", s, count));
  // With no sections the selection falls back to 0.
  c_.section_index = std::clamp(current_section_, 0, std::max(count - 1, 0));
}

void TemplateEditor::ShowSection() {
  BoxText(EditorBox::TAG) = t_.Tag;
  c_.sig_n = Format("  %d  ", current_section_ + 1);
  c_.section_index = current_section_;
  c_.colour_top = t_.ColourTop;
  c_.colour_left = t_.ColourLeft;
  c_.colour_right = t_.ColourRight;
  c_.colour_gutter = t_.ColourGutter;
  c_.grip_pos = t_.GripPos;
  // Only the name boxes follow the section; gutter and margin texts are kept.
  for (int p = 0; p < kMaxPages; ++p) name_boxes_[static_cast<std::size_t>(p)] = Page(p).Name;
  ComputeSheetSize(t_);
}

// Rewrites every slot, including the unused gutter slot 0 and positions beyond the grid.
void TemplateEditor::RebuildBoxes() {
  for (int p = 0; p < kMaxPages; ++p) name_boxes_[static_cast<std::size_t>(p)] = Page(p).Name;
  for (int i = 0; i < kMaxCols; ++i) {
    column_gutter_boxes_[static_cast<std::size_t>(i)] =
        GutterText(t_.ColumnGutter[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < kMaxRows; ++i) {
    row_gutter_boxes_[static_cast<std::size_t>(i)] =
        GutterText(t_.RowGutter[static_cast<std::size_t>(i)]);
  }
  margin_right_box_ = MarginText(t_.MarginRight);
  margin_bottom_box_ = MarginText(t_.MarginBottom);
}

PreviewGrid TemplateEditor::Grid() const {
  GridDisplay display;
  display.name_boxes = &name_boxes_;
  display.column_gutter_boxes = &column_gutter_boxes_;
  display.row_gutter_boxes = &row_gutter_boxes_;
  display.margin_right_box = margin_right_box_;
  display.margin_bottom_box = margin_bottom_box_;
  display.gutter_selection = gutter_selection_;
  // The highlight shows only while this editor owns the dialog and it is visible, so after OK
  // hides it no cell is highlighted.
  display.highlighted = OwnsProperties() && properties_.visible() ? properties_.index() : -1;
  return LayOutGrid(t_, display);
}

// --- The panel's boxes ---

void TemplateEditor::BoxEdited(EditorBox box, const std::string& text) {
  // Texts are cut to the lengths the file can carry before they are stored.
  const auto b = static_cast<std::size_t>(box);
  switch (box) {
    case EditorBox::TAG: c_.boxes[b] = CarriedText(text, kMaxTagLength); break;
    case EditorBox::PageName: c_.boxes[b] = CarriedText(text, kMaxPageNameLength); break;
    case EditorBox::AutoN: c_.boxes[b] = text.substr(0, kMaxPatternLength); break;
    default: c_.boxes[b] = text; break;
  }
  // Marks the box for BoxLeft, which applies rows, columns, section count and pattern only from a
  // box typed in.
  edited_[b] = true;
  switch (box) {
    case EditorBox::PageName:
      // Also while not ready: the name follows the box whatever else happens.
      SetPageName(t_, c_.boxes[b]);
      // Only non-custom positions' boxes follow the new name; custom ones keep their own text.
      for (int p = 0; p < PageCount(t_); ++p) {
        if (!Page(p).Custom) name_boxes_[static_cast<std::size_t>(p)] = Page(p).Name;
      }
      Touched(kPanel | kGrid, true);
      return;
    case EditorBox::TAG:
      // While not ready the tag box text changes but t_.Tag does not, and only the panel is
      // notified.
      if (!ready_) break;
      t_.Tag = c_.boxes[b];
      Touched(kPanel, true);
      return;
    case EditorBox::ScaleX:
    case EditorBox::ScaleY:
    case EditorBox::CropX:
    case EditorBox::CropY:
      // Scales and crops take effect on every keystroke, unlike width and depth, which wait until
      // the box is left.
      if (ready_) DefaultChanged(box);
      return;
    case EditorBox::IncrStart:
      // The counter follows each keystroke, even while not ready.
      counter_.SetStart(Rounded(c_.boxes[b]));
      break;
    case EditorBox::HoldNum:
      counter_.SetHold(Rounded(c_.boxes[b]));
      break;
    default:
      break;
  }
  Notify(kPanel);
}

void TemplateEditor::BoxLeft(EditorBox box) {
  const auto b = static_cast<std::size_t>(box);
  // Read before the cases clear it.
  const bool edited = edited_[b];
  switch (box) {
    case EditorBox::Width:
    case EditorBox::Depth:
      // Width and depth are applied on every leave, typed in or not.
      if (ready_) SizeLeft(box);
      break;
    case EditorBox::NumRows:
    case EditorBox::NumCols:
      // Rows and columns rebuild the grid, which renames every position: only a
      // box that was typed in does it, not one the operator passes through.
      if (ready_ && edited && c_.rows_cols_enabled) {
        edited_[b] = false;
        ApplyGrid(Rounded(c_.box(EditorBox::NumRows)), Rounded(c_.box(EditorBox::NumCols)));
      }
      break;
    case EditorBox::NumShts:
      if (ready_ && edited) {
        edited_[b] = false;
        SectionCountLeft();
      }
      break;
    case EditorBox::HoldNum:
      // The box shows the counter's hold count in place of what was typed, even while not ready.
      BoxText(box) = Format("%d", counter_.hold_count());
      edited_[b] = false;
      Notify(kPanel);
      break;
    case EditorBox::AutoN:
      // A pattern mended while Auto Number is the tool is taken at once.
      if (edited && tool() == EditorTool::AutoNumber) {
        edited_[b] = false;
        SetCursor(TakePattern() ? EditorCursor::Increment : EditorCursor::Normal);
        Notify(kPanel | kCursor);
      }
      break;
    default:
      break;
  }
}

void TemplateEditor::DefaultChanged(EditorBox box) {
  // Reads the box's current text; a box other than a scale or crop returns without touching the
  // Template.
  const double value = ToReal(c_.box(box));
  switch (box) {
    case EditorBox::ScaleX: t_.ScaleX = value; break;
    case EditorBox::ScaleY: t_.ScaleY = value; break;
    case EditorBox::CropX: t_.CropX = value; break;
    case EditorBox::CropY: t_.CropY = value; break;
    default: return;
  }
  ApplyDefaults(t_);
  Touched(kGrid, true);
}

void TemplateEditor::SizeLeft(EditorBox box) {
  const double value = ToReal(c_.box(box));
  if (box == EditorBox::Width) {
    t_.Width = value;
  } else {
    t_.Depth = value;
  }
  // Rewrites the box in the %6.2f form and clears its edited mark.
  BoxText(box) = Shown(value);
  edited_[static_cast<std::size_t>(box)] = false;
  ApplyDefaults(t_);
  Touched(kPanel | kGrid, true);
}

void TemplateEditor::ApplyGrid(int rows, int cols) {
  SetGrid(t_, rows, cols);
  // The boxes show what SetGrid kept, which may differ from the typed numbers.
  BoxText(EditorBox::NumRows) = Format("%d", t_.NumRows);
  BoxText(EditorBox::NumCols) = Format("%d", t_.NumCols);
  // Only the layout control switches to Adhoc; t_.Layout is left to SetGrid.
  c_.layout = kLayoutAdhoc;
  RebuildBoxes();
  Touched(kPanel | kGrid, true);
}

void TemplateEditor::SectionCountLeft() {
  SetSectionCount(t_, Rounded(c_.box(EditorBox::NumShts)));
  BoxText(EditorBox::NumShts) = Format("%d", t_.NumShts);
  // The rebuilt list selects section 1; the section shown follows it, so the
  // list never names another section than the one being edited.
  SwitchTo(0);
  ShowSectionList();
  Touched(kPanel | kGrid, true);
}

void TemplateEditor::LayoutSelected(int item) {
  // Unknown items and events before the editor is ready are ignored.
  if (!ready_ || item < 0 || item >= kLayoutCount) return;
  SetLayout(t_, item);
  c_.layout = t_.Layout;
  c_.rows_cols_enabled = t_.Layout == kLayoutAdhoc;
  BoxText(EditorBox::NumRows) = Format("%d", t_.NumRows);
  BoxText(EditorBox::NumCols) = Format("%d", t_.NumCols);
  RebuildBoxes();
  // A layout change alone does not mark the Template modified.
  Touched(kPanel | kGrid, false);
}

// --- Colour bars, grip, sections ---

void TemplateEditor::ColourBarClick(ColourBar bar, bool checked) {
  if (!ready_) return;
  switch (bar) {
    case ColourBar::Top: t_.ColourTop = checked; break;
    case ColourBar::Left: t_.ColourLeft = checked; break;
    case ColourBar::Right: t_.ColourRight = checked; break;
    case ColourBar::Gutter:
      if (checked) {
        // Checking the gutter bar starts gutter selection; the bar's gutter is chosen by a later
        // GutterBoxClick.
        dialogs_.op.Tell(ChooseGutterMessage());
        gutter_selection_ = true;
      } else {
        gutter_selection_ = false;
      }
      t_.ColourGutter = checked;
      break;
  }
  // All four check boxes are set again from the Template after any one changes.
  c_.colour_top = t_.ColourTop;
  c_.colour_left = t_.ColourLeft;
  c_.colour_right = t_.ColourRight;
  c_.colour_gutter = t_.ColourGutter;
  Touched(kPanel | kGrid, true);
}

void TemplateEditor::GripPosClick(int item) {
  // Accepts 0..4, top through none.
  if (!ready_ || item < 0 || item > kGripPosNone) return;
  t_.GripPos = item;
  c_.grip_pos = item;
  // The grip does not mark the Template modified.
  Notify(kPanel);
}

void TemplateEditor::SwitchTo(int section) {
  // SwitchSection gets both indexes before current_section_ moves on, so it still knows which
  // section was shown.
  SwitchSection(t_, current_section_, section);
  current_section_ = section;
  ShowSection();
  // A dialog owned by this editor is refilled with the new section's values for the same position.
  RefreshProperties();
}

void TemplateEditor::SectionSelected(int index) {
  if (!ready_ || index < 0 || index >= SectionCount(t_)) return;
  SwitchTo(index);
  Notify(kPanel | kGrid);
}

void TemplateEditor::NextClick() {
  // At the last section Next does nothing; Prev does nothing at the first.
  if (current_section_ + 1 < SectionCount(t_)) SectionSelected(current_section_ + 1);
}

void TemplateEditor::PrevClick() {
  if (current_section_ > 0) SectionSelected(current_section_ - 1);
}

// --- Tools and numbering ---

void TemplateEditor::ToolSelected(int item) {
  if (item < 0 || item >= kEditorToolCount) return;
  ChooseTool(static_cast<EditorTool>(item));
  Notify(kPanel | kCursor);
}

void TemplateEditor::ChooseTool(EditorTool tool) {
  c_.tool = static_cast<int>(tool);
  c_.numbering_visible = tool == EditorTool::AutoNumber;
  switch (tool) {
    case EditorTool::AutoNumber:
      // Starting the tool restarts the counter from the two boxes, and the hold box then shows the
      // counter's own count.
      counter_.Start(Rounded(c_.box(EditorBox::IncrStart)), Rounded(c_.box(EditorBox::HoldNum)));
      BoxText(EditorBox::HoldNum) = Format("%d", counter_.hold_count());
      // The cursor shows incrementing only with a pattern that was taken.
      SetCursor(TakePattern() ? EditorCursor::Increment : EditorCursor::Normal);
      break;
    case EditorTool::Rotate: SetCursor(EditorCursor::Rotate); break;
    case EditorTool::ClearCustom: SetCursor(EditorCursor::Erase); break;
    case EditorTool::Text: SetCursor(EditorCursor::Normal); break;
    case EditorTool::Blank: SetCursor(EditorCursor::Blank); break;
  }
}

bool TemplateEditor::TakePattern() {
  const std::string& text = c_.box(EditorBox::AutoN);
  pattern_ = ParsePageNamePattern(text);
  // The names it gives go into the file in quotes.
  if (!TextProblem(text, kMaxPatternLength).empty()) pattern_.reset();
  if (!pattern_) {
    dialogs_.op.Tell(PatternRefused(text));
    return false;
  }
  return true;
}

void TemplateEditor::NumPairsClick(bool checked) {
  c_.num_pairs = checked;
  Notify(kPanel);
}

// --- Clicks on the grid ---

void TemplateEditor::PictureClick(int index, bool shift) {
  if (!ready_ || !IsPosition(index)) return;
  // Shift-click reuses the last dropped file on another position, whatever the tool.
  if (shift && !last_dropped_file_.empty()) {
    ShiftClick(index);
    return;
  }
  TemplatePage& page = Page(index);
  std::string& box = name_boxes_[static_cast<std::size_t>(index)];
  bool modified = true;
  switch (tool()) {
    case EditorTool::AutoNumber: {
      // Without a usable pattern the click only repeats the refusal; nothing changes.
      if (!pattern_) {
        dialogs_.op.Tell(PatternRefused(c_.box(EditorBox::AutoN)));
        return;
      }
      std::optional<NumberCursor> next;
      // The counter's limit is every position on every section: 4 positions and 3 sections give
      // 12.
      const int number = counter_.Next(c_.num_pairs, PageCount(t_) * SectionCount(t_), next);
      // The cursor changes only when the counter reports a new phase.
      if (next) {
        SetCursor(*next == NumberCursor::Increment ? EditorCursor::Increment : EditorCursor::Hold);
      }
      // Only the box gets the numbered name here; page.Name takes it below.
      box = NumberedName(*pattern_, number);
      page.Custom = true;
      break;
    }
    case EditorTool::Rotate:
      page.Rotation = RotationCode(page.Rotation + 1);
      page.Custom = true;
      break;
    case EditorTool::ClearCustom:
      page.Custom = false;
      // Clearing also turns the page back upright and restores the Template's page name.
      page.Rotation = 0;
      ApplyDefaults(t_);
      page.Name = t_.PageName;
      box = t_.PageName;
      break;
    case EditorTool::Blank:
      box = kBlankName;
      page.Custom = true;
      break;
    case EditorTool::Text:
      // Text changes nothing and does not mark the Template modified.
      modified = false;
      break;
  }
  const bool keeps_name = tool() == EditorTool::Text || tool() == EditorTool::Blank;
  // The page's name ends equal to its box for every tool; with Text this takes a name typed in the
  // box but not yet left.
  if (!(keeps_name && box == page.Name)) page.Name = box;
  ApplyDefaults(t_);
  Touched(kGrid | kCursor, modified);
}

void TemplateEditor::ShiftClick(int index) {
  // The dialog is closed first, so its final notice lands before the position is renamed.
  CloseProperties();
  if (!TakePageFile(index, last_dropped_file_)) return;
  Touched(kGrid, true);
}

bool TemplateEditor::TakePageFile(int index, const std::string& path) {
  // Only the file's name is stored; a refused name leaves the position, folder and settings
  // unchanged.
  const std::string name = NamePart(path);
  const std::string problem = TextProblem(name, kMaxNameLength);
  if (!problem.empty()) {
    dialogs_.op.Tell(NameRefused(name, problem));
    return false;
  }
  SetName(index, name);
  Page(index).Custom = true;
  MoveSourceFolder(DirectoryPart(path));
  return true;
}

void TemplateEditor::MoveSourceFolder(const std::string& folder) {
  // Keeps NamePart of the Template's path and puts it in the new folder, and page files are then
  // looked for there.
  settings_.SourcePath = folder + "/" + NamePart(settings_.SourcePath);
  page_folder_ = folder;
}

void TemplateEditor::SetName(int index, const std::string& name) {
  Page(index).Name = name;
  name_boxes_[static_cast<std::size_t>(index)] = name;
}

void TemplateEditor::PictureDoubleClick(int index) {
  if (!ready_ || !IsPosition(index) || tool() != EditorTool::Text) return;
  // If this editor already owns the dialog, the position it shows first takes the dialog's values
  // (notice 10) before another position replaces them.
  if (OwnsProperties()) {
    Notice(PageProperties::kAll, properties_.index());
  } else {
    properties_.Open([this](int code, int shown) { Notice(code, shown); }, this);
  }
  // The name box is taken first, so the dialog shows a name typed but not yet left.
  TakeNameBox(index);
  properties_.ShowPosition(index, ValuesOf(Page(index)), page_folder_);
  Notify(kGrid);
}

void TemplateEditor::NameBoxEdited(int index, const std::string& text) {
  if (!IsPosition(index)) return;
  // The text is only stored, even while not ready; the Template changes when the box is left.
  name_boxes_[static_cast<std::size_t>(index)] = CarriedText(text, kMaxNameLength);
}

void TemplateEditor::NameBoxLeft(int index) {
  if (!ready_ || !IsPosition(index)) return;
  // Leaving a box unchanged does nothing, so passing through a name box does not make the position
  // custom.
  if (name_boxes_[static_cast<std::size_t>(index)] == Page(index).Name) return;
  TakeNameBox(index);
  Page(index).Custom = true;
  ApplyDefaults(t_);
  Touched(kGrid, true);
}

void TemplateEditor::TakeNameBox(int index) {
  Page(index).Name = name_boxes_[static_cast<std::size_t>(index)];
}

void TemplateEditor::ColumnButtonClick(int column) {
  if (!ready_ || column < 1 || column > ColumnCount(t_)) return;
  for (int r = 1; r <= RowCount(t_); ++r) {
    // Every row's position in the column turns a further quarter and becomes custom.
    TemplatePage& page = Page(PageIndex(t_, r, column));
    page.Custom = true;
    page.Rotation = RotationCode(page.Rotation + 1);
  }
  ApplyDefaults(t_);
  Touched(kGrid, true);
}

void TemplateEditor::RowBoxClick(int row, bool checked) {
  if (!ready_ || row < 1 || row > RowCount(t_)) return;
  SetRowTurned(t_, row, checked);
  Touched(kGrid, true);
}

void TemplateEditor::GutterBoxEdited(GutterRef ref, const std::string& text) {
  switch (ref.kind) {
    case GutterKind::Column:
      // Slot 0 is never written; indexes are checked against the model's maxima, not the current
      // grid.
      if (ref.index >= 1 && ref.index < kMaxCols) {
        column_gutter_boxes_[static_cast<std::size_t>(ref.index)] = text;
      }
      break;
    case GutterKind::Row:
      if (ref.index >= 1 && ref.index < kMaxRows) {
        row_gutter_boxes_[static_cast<std::size_t>(ref.index)] = text;
      }
      break;
    case GutterKind::MarginRight: margin_right_box_ = text; break;
    case GutterKind::MarginBottom: margin_bottom_box_ = text; break;
  }
}

void TemplateEditor::GutterBoxLeft(GutterRef ref) {
  if (!ready_) return;
  switch (ref.kind) {
    case GutterKind::Column:
      // Only the current grid's interior gutters are taken; other boxes are ignored.
      if (ref.index < 1 || ref.index >= ColumnCount(t_)) return;
      t_.ColumnGutter[static_cast<std::size_t>(ref.index)] =
          ToReal(column_gutter_boxes_[static_cast<std::size_t>(ref.index)]);
      break;
    case GutterKind::Row:
      if (ref.index < 1 || ref.index >= RowCount(t_)) return;
      t_.RowGutter[static_cast<std::size_t>(ref.index)] =
          ToReal(row_gutter_boxes_[static_cast<std::size_t>(ref.index)]);
      break;
    case GutterKind::MarginRight:
      // The right margin box sets the left margin too, and the bottom box sets the top one.
      t_.MarginLeft = t_.MarginRight = ToReal(margin_right_box_);
      break;
    case GutterKind::MarginBottom:
      t_.MarginTop = t_.MarginBottom = ToReal(margin_bottom_box_);
      break;
  }
  Touched(kGrid, true);
}

void TemplateEditor::GutterBoxClick(GutterRef ref) {
  // Acts only during gutter selection, and only on gutter boxes, not on margins.
  if (!ready_ || !gutter_selection_ || !IsGutter(ref)) return;
  const bool in_row = ref.kind == GutterKind::Row;
  if (ref.index < 1 || ref.index >= (in_row ? RowCount(t_) : ColumnCount(t_))) return;
  std::string& box = in_row ? row_gutter_boxes_[static_cast<std::size_t>(ref.index)]
                            : column_gutter_boxes_[static_cast<std::size_t>(ref.index)];
  // The box's text is the gutter's value, whether or not it was left yet.
  double& gutter = in_row ? t_.RowGutter[static_cast<std::size_t>(ref.index)]
                          : t_.ColumnGutter[static_cast<std::size_t>(ref.index)];
  gutter = ToReal(box);
  // Tested before ChooseGutterBar, which may change the gutter. The box is rewritten only when the
  // value was below kGutterBarWidth, so a wide gutter keeps its typed text.
  const bool widened = gutter < kGutterBarWidth;
  ChooseGutterBar(t_, in_row, ref.index);
  if (widened) box = ShortestDecimal(gutter);
  gutter_selection_ = false;
  // The gutter check box stays ticked once a gutter is chosen.
  c_.colour_gutter = true;
  Touched(kPanel | kGrid, true);
}

// --- Drops ---

void TemplateEditor::DropFiles(const std::vector<std::string>& paths, int x, int y) {
  if (!ready_ || paths.empty()) return;
  // Only the first dropped path is used.
  const std::string& first = paths.front();
  // The extension test ignores case, so ".imp" also opens as a Template.
  if (ToUpper(ExtensionOf(first)) == ".IMP") {
    // A Template opens at once, without a question about unsaved changes.
    CloseProperties();
    settings_.SourcePath = first;
    page_folder_ = DirectoryPart(first);
    Show();
    return;
  }
  // The grid is laid out again to find the cell under the drop point; a drop outside every picture
  // is ignored.
  const PreviewGrid grid = Grid();
  const GridCell* cell = grid.CellAt(x, y);
  if (cell == nullptr) return;
  CloseProperties();
  if (!TakePageFile(cell->index, first)) return;
  // Remembered for shift-clicks on other positions.
  last_dropped_file_ = first;
  ApplyDefaults(t_);
  Touched(kGrid, true);
}

// --- The page properties dialog ---

void TemplateEditor::Notice(int code, int index) {
  // Notices for a position outside the Template are ignored.
  if (!IsPosition(index)) return;
  const PageValues values = properties_.values();
  TemplatePage& page = Page(index);
  switch (code) {
    case PageProperties::kScaleX: page.ScaleX = values.ScaleX; break;
    case PageProperties::kScaleY: page.ScaleY = values.ScaleY; break;
    case PageProperties::kWidth: page.Width = values.Width; break;
    case PageProperties::kDepth: page.Depth = values.Depth; break;
    case PageProperties::kCropX: page.CropX = values.CropX; break;
    case PageProperties::kCropY: page.CropY = values.CropY; break;
    case PageProperties::kName:
      page.Name = values.Name;
      // The name notice takes Keep Custom only while the dialog is ready.
      if (properties_.ready()) page.Custom = values.Custom;
      break;
    case PageProperties::kRotation:
      page.Rotation = values.Rotation;
      // A rotation ticks Keep Custom in the dialog, and the page then takes that box's state.
      properties_.TickKeepCustom();
      page.Custom = properties_.keep_custom();
      break;
    case PageProperties::kKeepCustom: page.Custom = values.Custom; break;
    case PageProperties::kAll: TakeValues(values, page); break;
    default: return;
  }
  // Codes 1..6 (scales, size and crops) also take Keep Custom.
  if (code >= PageProperties::kScaleX && code <= PageProperties::kCropY) {
    page.Custom = values.Custom;
  }
  // For every code the position's name box follows the page's name.
  name_boxes_[static_cast<std::size_t>(index)] = page.Name;
  ApplyDefaults(t_);
  ComputeSheetSize(t_);
  // Unlike Touched, this does not call RefreshProperties, so the dialog is not refilled with the
  // values it just sent.
  modified_ = true;
  Notify(kGrid);
}

bool TemplateEditor::OwnsProperties() const {
  return properties_.open() && properties_.owner() == this;
}

void TemplateEditor::CloseProperties() {
  if (OwnsProperties()) properties_.Close();
}

void TemplateEditor::RefreshProperties() {
  if (!OwnsProperties()) return;
  const int shown = properties_.index();
  if (!IsPosition(shown)) {
    // No position shown (−1) leaves the dialog alone; a position the Template no longer has closes
    // it.
    if (shown >= 0) CloseProperties();
    return;
  }
  const PageValues values = ValuesOf(Page(shown));
  // The dialog is refilled only when its values differ from the position's.
  if (!(values == properties_.values())) properties_.Refill(values);
}

// --- Buttons ---

void TemplateEditor::ForceClick() {
  if (!ready_) return;
  // ForceDefaults runs on the whole Template and always marks it modified.
  ForceDefaults(t_);
  Touched(kGrid, true);
}

void TemplateEditor::CentreClick() {
  if (!ready_) return;
  const double width = t_.Width;
  // On failure nothing changes; the size boxes are rewritten only when centring changed the width.
  if (!CentrePage(t_, page_folder_, boxes_, dialogs_.op)) return;
  if (t_.Width != width) {
    BoxText(EditorBox::Width) = Format("%5.2f", t_.Width);
    BoxText(EditorBox::Depth) = Format("%5.2f", t_.Depth);
  }
  BoxText(EditorBox::CropX) = Format("%5.2f", t_.CropX);
  BoxText(EditorBox::CropY) = Format("%5.2f", t_.CropY);
  Touched(kPanel | kGrid, true);
}

void TemplateEditor::OpenClick() {
  if (!ready_) return;
  CloseProperties();
  OpenDialogRequest request;
  request.folder = DirectoryPart(settings_.SourcePath);
  request.filter = kOpenFilter;
  std::string path;
  // A cancelled dialog or an empty path leaves the editor as it was; no save question is asked.
  if (!dialogs_.open.Ask(request, path) || path.empty()) return;
  settings_.SourcePath = path;
  Show();
}

bool TemplateEditor::Save() {
  // The file's template line carries section 1: commit the section shown and
  // select section 1, which stays selected afterwards.
  SwitchTo(0);
  ApplyDefaults(t_);
  ComputeSheetSize(t_);
  // The panel, grid and caption are notified whether or not the file was written.
  const bool wrote = WriteTemplate(t_, "", settings_, dialogs_.op, &dialogs_.save);
  if (wrote) {
    modified_ = false;
    caption_ = settings_.SourcePath;
  }
  Notify(kPanel | kGrid | kCaption);
  return wrote;
}

void TemplateEditor::SaveClick() {
  if (!ready_) return;
  Save();
}

void TemplateEditor::ImposeClick() {
  if (job_setup_ == nullptr) return;
  if (modified_) {
    dialogs_.op.Tell(SaveBeforeImposing());
    // The job setup window opens after the save attempt, whatever its result.
    Save();
  }
  job_setup_->ShowModal();
  ready_ = true;
  Notify(kPanel);
}

void TemplateEditor::HelpClick() { help_.ShowTopic(kHelpTopic); }

// Cancel and OK only switch whether the handlers act.
void TemplateEditor::CancelClick() { ready_ = false; }

void TemplateEditor::OKClick() { ready_ = true; }

bool TemplateEditor::CloseQuery() {
  // What the page properties dialog holds belongs to the Template being closed;
  // a dialog that holds the position's values as they are has nothing to give.
  if (OwnsProperties()) {
    const int shown = properties_.index();
    const bool same = !IsPosition(shown) || ValuesOf(Page(shown)) == properties_.values();
    // The close sends notice 10 only when the dialog holds values that differ from the position's.
    properties_.Close(!same);
  }
  // Nothing to save, or an editor not ready, lets the close go ahead; Cancel or any other answer
  // stops it.
  if (!modified_ || !ready_) return true;
  switch (dialogs_.op.Ask(SaveQuestion())) {
    case Answer::Yes: return Save();
    case Answer::No: return true;
    default: return false;
  }
}

void TemplateEditor::Closed() {
  // Shared by the destructor, so a dialog this editor owns never outlives it open.
  CloseProperties();
}

// --- Notifying ---

void TemplateEditor::Touched(int changes, bool modified) {
  if (modified) modified_ = true;
  // The sheet size is recomputed on every change, before the dialog is refreshed and the view is
  // told.
  ComputeSheetSize(t_);
  RefreshProperties();
  Notify(changes);
}

void TemplateEditor::Notify(int changes) {
  // With no view attached the changes are dropped.
  if (changed) changed(changes);
}

}  // namespace folvane
