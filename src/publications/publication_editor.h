// The publication editor's logic: the Publication being edited with its Template
// list and page list, their selections and clipboards, the totals, the boxes of the
// window, and every operation and flow behind its buttons and menus. It asks and
// tells through the Operator and opens its dialogs through the core's dialog
// interfaces, so the window only shows this state and forwards events.
#pragma once

#include <string>
#include <vector>

#include "core/job_settings.h"
#include "core/job_setup_dialog.h"
#include "core/open_file_dialog.h"
#include "core/operator.h"
#include "core/page_properties_dialog.h"
#include "core/save_dialog.h"
#include "engine/run_state.h"
#include "publications/list_selection.h"
#include "publications/page_sequence.h"
#include "publications/publication.h"
#include "publications/publication_template.h"

namespace folvane {

enum class EditorList { Templates, Pages };
enum class SortOrder { Numeric, Alphabetic };

/// What the editor works with; the dialogs may be null where no flow needs them.
struct PublicationServices {
  JobSettings& settings;  ///< SourcePath and the colour-bar name
  RunState& run;          ///< RunOk is set after the job setup dialog
  Operator& op;
  OpenFileDialog* open_dialog = nullptr;
  SaveDialog* save_dialog = nullptr;
  PagePropertiesDialog* page_properties = nullptr;
  JobSetupDialog* job_setup = nullptr;
};

class PublicationEditor {
 public:
  static constexpr const char* kDefaultPageName = "File_%02d.eps";
  static constexpr const char* kOpenFilter = "Publications (*.imb)|*.imb|All Files (*.*)|*.*";

  explicit PublicationEditor(PublicationServices services);
  PublicationEditor(const PublicationEditor&) = delete;
  PublicationEditor& operator=(const PublicationEditor&) = delete;

  // --- What the window shows --------------------------------------------------
  const Publication& publication() const { return pub_; }
  /// The Publication itself, for callers that fill it directly (tests, tools);
  /// the editor's views follow it.
  Publication& publication() { return pub_; }
  const std::string& Caption() const { return caption_; }
  std::vector<std::string> TemplateLines() const;
  std::vector<std::string> PageLines() const;
  std::string TempTotalText() const;  ///< TempTotal: the Template total
  std::string PageTotalText() const;  ///< PageTotal: the number of pages
  const std::string& PageQtyText() const { return page_qty_; }
  void SetPageQtyText(std::string text) { page_qty_ = std::move(text); }
  const std::string& PageNameText() const { return page_name_; }
  void SetPageNameText(std::string text) { page_name_ = std::move(text); }
  const std::string& CreepText() const { return pub_.CreepText; }
  /// NCreep changed: the creep text as typed.
  void SetCreepText(std::string text);
  int BindIndex() const { return pub_.BindingMethod; }
  /// Bind changed: 0 Saddle Stitch, 1 Perfect Bind, 2 CutNStack.
  void SetBinding(int index);
  bool DirectionVisible() const { return pub_.BindingMethod == kCutNStack; }
  bool Forward() const { return forward_; }
  void SetForward(bool forward) { forward_ = forward; }
  bool IncludeDir() const { return include_dir_; }
  void SetIncludeDir(bool include) { include_dir_ = include; }
  bool AlertOn() const { return alert_on_; }
  void SetAlertOn(bool on) { alert_on_ = on; }

  ListSelection& Selection(EditorList list) { return list == EditorList::Pages ? pages_ : templates_; }
  const ListSelection& Selection(EditorList list) const {
    return list == EditorList::Pages ? pages_ : templates_;
  }
  int ClipboardSize(EditorList list) const;
  /// What the buttons and menu items can do now: Delete, Copy and Cut need a
  /// focused or selected entry, Paste a selection and a filled clipboard, Paste
  /// AFTER a filled clipboard and a selection (or an empty list), Duplicate and
  /// Auto Fill a focused Template (Auto Fill one that takes pages).
  bool CanDelete(EditorList list) const;
  bool CanCopy(EditorList list) const { return Selection(list).Any(); }
  bool CanPasteBefore(EditorList list) const;
  bool CanPasteAfter(EditorList list) const;
  bool CanDuplicate() const;
  bool CanAutoFill() const;
  const std::vector<PublicationPage>& PageClipboard() const { return page_clipboard_; }
  const std::vector<PublicationTemplate>& TemplateClipboard() const { return template_clipboard_; }

  /// The file browser: the folder list's folder, the filter, the pattern shown in
  /// FilePath and FileHomePath.
  const std::string& BrowserFolder() const { return browser_folder_; }
  const std::string& BrowserFilter() const { return browser_filter_; }
  const std::string& FilePath() const { return file_path_; }
  const std::string& FileHomePath() const { return file_home_path_; }
  /// The folder list or the filter changed: FilePath and FileHomePath become the
  /// folder and the filter, FileDirectory the folder.
  void MoveFolderList(const std::string& folder);
  void SetBrowserFilter(const std::string& filter);

  /// The page properties dialog's link: whether it is open and the page it shows.
  bool PagePropertiesOpen() const { return page_properties_open_; }
  int PagePropertiesIndex() const { return page_properties_index_; }
  void OpenPageProperties(int index);
  void ClosePageProperties();

  /// The sequence status window.
  PageSequenceChecker& Status() { return status_; }
  const PageSequenceChecker& Status() const { return status_; }
  /// The check after a change of the page list: the status window is shown when
  /// it finds a problem and hidden when not.
  void RunSequenceCheck();

  // --- Template list ------------------------------------------------------------
  /// Appends a Template; a Template without placeholders is added only when the
  /// operator confirms, one that cannot be read not at all. True when added.
  bool AddTemplate(const std::string& directory, const std::string& name);
  bool InsertTemplate(int p, const std::string& directory, const std::string& name);
  bool RemoveTemplate(int p);
  bool InsertBlankTemplate(int p);
  bool MoveTemplate(int from, int to);
  bool PasteTemplate(int p, int k);
  bool AppendPastedTemplate(int k);
  /// A copy of the focused entry in front of it, selected and focused.
  bool DuplicateTemplate();
  /// Copies of the focused Template until one more would need more pages than
  /// the publication has.
  void AutoFill();

  // --- Page list ----------------------------------------------------------------
  bool AddPage(const std::string& directory, const std::string& name);
  bool InsertPage(int p, const std::string& directory, const std::string& name);
  bool RemovePage(int p);
  bool InsertBlankPage(int p);
  bool MovePage(int from, int to);
  bool PastePage(int p, int k);
  bool AppendPastedPage(int k);
  /// "Add Pages": PageQty pages named by the PName pattern.
  void AddNamedPages();
  /// "Blank Page".
  void InsertBlankPages();
  void SortPages(SortOrder order);
  /// "Set Globals".
  void SetGlobals();

  // --- Either list ----------------------------------------------------------------
  void DeleteSelected(EditorList list);
  void CopySelected(EditorList list);
  void CutSelected(EditorList list);
  void PasteBefore(EditorList list);
  void PasteAfter(EditorList list);
  void ToggleSelectAll(EditorList list);

  // --- Flows ------------------------------------------------------------------------
  void NewPublication();
  void OpenPublication();
  /// Reads a publication (either file of the pair) as Open, a drop or a double
  /// click does, without the sequence check; true when the file was read.
  bool LoadPublication(const std::string& path);
  /// "Save": the totals must agree; then the Template and the .imb are written.
  bool SavePublication();
  void ImposePublication();
  /// Whether the window may close: always after Cancel, else after a completed
  /// save of a modified publication.
  bool CloseQuery(bool cancelled);

 private:
  bool HasRoomForTemplates(int more);
  bool HasRoomForPages(int more);
  void TemplatesChanged();
  void PagesChanged() { pub_.Modified = true; }
  bool InsertTemplateEntry(int p, PublicationTemplate entry);
  bool InsertPageRecord(int p, PublicationPage page);
  void MoveMarks(ListSelection& selection, int from, int to);
  /// Build, then write the .imb: the save without the totals check.
  bool SaveNow();

  PublicationServices s_;
  Publication pub_;
  ListSelection templates_;
  ListSelection pages_;
  std::vector<PublicationTemplate> template_clipboard_;
  std::vector<PublicationPage> page_clipboard_;
  std::string caption_ = "Publication";
  std::string page_qty_ = "0";
  std::string page_name_ = kDefaultPageName;
  bool forward_ = true;
  bool include_dir_ = false;
  bool alert_on_ = true;
  std::string browser_folder_;
  std::string browser_filter_ = "*.eps";
  std::string file_path_ = "*.eps";
  std::string file_home_path_;
  bool page_properties_open_ = false;
  int page_properties_index_ = -1;
  PageSequenceChecker status_;
};

/// The messages of the editor's operations.
Message NoPlaceholdersQuestion(const std::string& name);
Message TotalsDifferError();
Message NotSavedInformation();
Message GlobalsResetQuestion();
Message CapacityError(const char* what, int most);
Message PageNamePatternError(const std::string& pattern);

}  // namespace folvane
