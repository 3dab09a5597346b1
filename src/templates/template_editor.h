// The Template editor's logic: the window in which an operator builds a Template
// (grid, page sizes, margins, gutters, colour bars, grip, sections and the page
// names of each section). It holds every control of the right-hand panel with
// its text and state, the preview grid's boxes, the tools and their cursors, the
// numbering, and every reaction and flow with its messages: showing a Template,
// New, Open, Save, Impose, drops and closing. The view shows controls() and
// Grid() and forwards the operator's events.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/help.h"
#include "core/job_settings.h"
#include "core/job_setup_dialog.h"
#include "templates/centring.h"
#include "templates/numbering.h"
#include "templates/page_properties.h"
#include "templates/preview_grid.h"
#include "templates/template.h"

namespace folvane {

/// The Tool Box, in the order of its items.
enum class EditorTool : int { AutoNumber = 0, Rotate = 1, ClearCustom = 2, Text = 3, Blank = 4 };
inline constexpr int kEditorToolCount = 5;

/// The grid's mouse cursor: the normal one, or one of Folvane's own pictures
/// (CURSORINCR, CURSORHOLD, CURSORERASE, CURSORROTATE, CURSORBLANK).
enum class EditorCursor { Normal, Increment, Hold, Erase, Rotate, Blank };

enum class ColourBar { Top, Left, Right, Gutter };

/// The panel's text boxes.
enum class EditorBox : int {
  TAG,
  NumRows,
  NumCols,
  NumShts,
  ScaleX,
  ScaleY,
  Width,
  Depth,
  CropX,
  CropY,
  PageName,
  IncrStart,
  HoldNum,
  AutoN
};
inline constexpr int kEditorBoxCount = 14;

/// What the window needs besides its own controls.
struct TemplateEditorServices {
  Dialogs& dialogs;
  JobSettings& settings;
  Help& help;
  /// The one page properties dialog of the program.
  PageProperties& properties;
  /// Bounding boxes of page files for Centre page.
  PageBoxFinder& boxes;
  /// Job setup for Impose; none in a program without it (Impose is not shown).
  JobSetupDialog* job_setup = nullptr;
};

/// The right-hand panel as it shows.
struct EditorControls {
  std::array<std::string, kEditorBoxCount> boxes{};
  bool rows_cols_enabled = false;  ///< NumRows and NumCols, for "Adhoc" only
  int layout = kLayout4Up;         ///< Layout item
  int grip_pos = kGripPosNone;     ///< GripPos item
  bool colour_top = false;
  bool colour_left = false;
  bool colour_right = false;
  bool colour_gutter = false;
  std::vector<std::string> sections;  ///< ComboBox2 items, "%2d of %d"
  int section_index = 0;
  std::string sig_n = "  1  ";
  int tool = static_cast<int>(EditorTool::Text);  ///< RadioGroup2 item
  bool numbering_visible = false;  ///< the Auto Number group
  bool num_pairs = false;
  bool impose_visible = false;

  const std::string& box(EditorBox b) const { return boxes[static_cast<std::size_t>(b)]; }
};

class TemplateEditor {
 public:
  static constexpr const char* kCaptionLine =
      "Template Builder V4.00 - Produces Folvane Signature Templates";
  static constexpr int kHelpTopic = 1000;
  static constexpr const char* kOpenFilter = "Folvane Files|*.imp";

  // Captions and items of the panel.
  static constexpr std::array<const char*, kEditorBoxCount> kBoxNames = {
      "TAG",   "NumRows", "NumCols",  "NumShts",   "ScaleX",  "ScaleY", "Width",
      "Depth", "CropX",   "CropY",    "PageName",  "IncrStart", "HoldNum", "AutoN"};
  static constexpr std::array<const char*, kEditorBoxCount> kBoxLabels = {
      "Section Tag:", "Rows:",   "Columns:",   "# of Sheets/Sections:", "Scale X:",
      "Scale Y:",     "Width:",  "Depth:",     "Crop X:",               "Crop Y:",
      "Page Name:",   "Start  Number from ", "Hold Number ", ""};
  static constexpr const char* kHoldNumAfter = "times.";
  static constexpr const char* kColourBarGroup = " Colour Bar ";
  static constexpr std::array<const char*, 4> kColourBarItems = {"Top", "Left", "Right",
                                                                 "Gutter"};
  static constexpr std::array<const char*, 4> kColourBarNames = {"ColourTop", "ColourLeft",
                                                                 "ColourRight", "ColourGutter"};
  static constexpr const char* kGripGroup = " Grip Posi ";
  static constexpr std::array<const char*, 5> kGripItems = {"Top", "Right", "Bottom", "Left",
                                                            "None"};
  static constexpr const char* kSignatureSelector = "Signature Selector";
  static constexpr const char* kLayoutLabel = "Layout:";
  static constexpr const char* kToolGroup = "Tool Box";
  static constexpr std::array<const char*, kEditorToolCount> kToolItems = {
      "Auto Number", "Rotate", "Clear Custom", "Text", "Blank"};
  static constexpr const char* kNumPairsCaption = "Number in pairs using Pattern";
  static constexpr const char* kForceCaption = "FORCE";
  static constexpr const char* kCentreCaption = "Centre page";
  static constexpr const char* kOpenCaption = "Open";
  static constexpr const char* kNewCaption = "New";
  static constexpr const char* kSaveCaption = "Save";
  static constexpr const char* kImposeCaption = "Impose";
  static constexpr const char* kHelpCaption = "Help";
  static constexpr const char* kCancelCaption = "Cancel";
  static constexpr const char* kOkCaption = "OK";
  static constexpr const char* kNextCaption = ">";
  static constexpr const char* kPrevCaption = "<";
  static constexpr const char* kBlankName = "BLANK";

  /// What changed, for the view.
  enum Change : int { kPanel = 1, kGrid = 2, kCaption = 4, kCursor = 8 };

  explicit TemplateEditor(const TemplateEditorServices& services);
  ~TemplateEditor();
  TemplateEditor(const TemplateEditor&) = delete;
  TemplateEditor& operator=(const TemplateEditor&) = delete;

  /// The window shows: the Template of SourcePath, or a new one.
  void Show();

  // The panel.
  void BoxEdited(EditorBox box, const std::string& text);
  void BoxLeft(EditorBox box);
  void ColourBarClick(ColourBar bar, bool checked);
  void GripPosClick(int item);
  void SectionSelected(int index);
  void NextClick();
  void PrevClick();
  void LayoutSelected(int item);
  void ToolSelected(int item);
  void NumPairsClick(bool checked);
  void ForceClick();
  void CentreClick();
  void OpenClick();
  void NewClick();
  void SaveClick();
  void ImposeClick();
  void HelpClick();
  void CancelClick();
  void OKClick();
  /// Closing the window: asks about unsaved changes; true when it may close.
  bool CloseQuery();
  /// The window has closed: the page properties dialog goes with it.
  void Closed();

  // The preview grid.
  void PictureClick(int index, bool shift);
  void PictureDoubleClick(int index);
  void NameBoxEdited(int index, const std::string& text);
  void NameBoxLeft(int index);
  void ColumnButtonClick(int column);
  void RowBoxClick(int row, bool checked);
  void GutterBoxEdited(GutterRef ref, const std::string& text);
  void GutterBoxLeft(GutterRef ref);
  void GutterBoxClick(GutterRef ref);
  /// Files dropped at (x, y) of the grid panel, in drop order.
  void DropFiles(const std::vector<std::string>& paths, int x, int y);
  /// A notice of the page properties dialog.
  void Notice(int code, int index);

  const Template& tmpl() const { return t_; }
  const EditorControls& controls() const { return c_; }
  PreviewGrid Grid() const;
  const std::string& caption() const { return caption_; }
  bool ready() const { return ready_; }
  bool modified() const { return modified_; }
  int current_section() const { return current_section_; }
  const std::string& page_folder() const { return page_folder_; }
  const std::string& last_dropped_file() const { return last_dropped_file_; }
  EditorTool tool() const { return static_cast<EditorTool>(c_.tool); }
  EditorCursor cursor() const { return cursor_; }
  bool gutter_selection() const { return gutter_selection_; }
  /// The numbering pattern taken when Auto Number was chosen; none when refused.
  const std::optional<PageNamePattern>& pattern() const { return pattern_; }
  const NumberCounter& counter() const { return counter_; }

  /// Told what changed (a combination of Change).
  std::function<void(int)> changed;

  static Message SaveQuestion();
  static Message SaveBeforeImposing();
  static Message ChooseGutterMessage();

 private:
  TemplatePage& Page(int index) { return t_.Pages[static_cast<std::size_t>(index)]; }
  bool IsPosition(int index) const { return index >= 0 && index < PageCount(t_); }
  std::string& BoxText(EditorBox b) { return c_.boxes[static_cast<std::size_t>(b)]; }

  void NewReset();
  void ShowValues();
  void ShowSectionList();
  void ShowSection();
  void RebuildBoxes();
  void ShowDefaultsBoxes();
  void SwitchTo(int section);
  void ChooseTool(EditorTool tool);
  bool TakePattern();
  void SetCursor(EditorCursor cursor) { cursor_ = cursor; }
  bool OwnsProperties() const;
  void TakeNameBox(int index);
  void SetName(int index, const std::string& name);
  void DefaultChanged(EditorBox box);
  void SizeLeft(EditorBox box);
  void ApplyGrid(int rows, int cols);
  void SectionCountLeft();
  void ShiftClick(int index);
  void MoveSourceFolder(const std::string& folder);
  bool TakePageFile(int index, const std::string& path);
  bool Save();
  void CloseProperties();
  void RefreshProperties();
  void Touched(int changes, bool modified);
  void Notify(int changes);

  Dialogs& dialogs_;
  JobSettings& settings_;
  Help& help_;
  PageProperties& properties_;
  PageBoxFinder& boxes_;
  JobSetupDialog* job_setup_;

  Template t_;
  EditorControls c_;
  std::string caption_ = "New";
  bool ready_ = false;
  bool modified_ = false;
  int current_section_ = 0;
  std::string page_folder_;
  std::string last_dropped_file_;
  EditorCursor cursor_ = EditorCursor::Normal;
  bool gutter_selection_ = false;
  std::optional<PageNamePattern> pattern_;
  NumberCounter counter_;

  /// Boxes typed in since their value was last taken.
  std::array<bool, kEditorBoxCount> edited_{};
  std::vector<std::string> name_boxes_ = std::vector<std::string>(kMaxPages);
  std::vector<std::string> column_gutter_boxes_ = std::vector<std::string>(kMaxCols);
  std::vector<std::string> row_gutter_boxes_ = std::vector<std::string>(kMaxRows);
  std::string margin_right_box_;
  std::string margin_bottom_box_;
};

}  // namespace folvane
