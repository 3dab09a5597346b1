/*
 * Keeps the publication being edited, the selections of its Template and page lists, two
 * clipboards and the error status window, and carries out the editing commands on them. Inserts go
 * through InsertTemplateEntry or InsertPageRecord and removals through RemoveTemplate or
 * RemovePage, which keep the list selections and the open page properties index in step with the
 * vectors. Several page list commands then run the sequence check, which shows or hides the status
 * window. Messages and questions reach the user through s_.op. Saving builds the Template before
 * writing the .imb beside it.
 */
#include "publications/publication_editor.h"

#include <algorithm>
#include <cctype>

#include "core/paths.h"
#include "core/text.h"
#include "core/page_name_pattern.h"
#include "publications/publication_file.h"
#include "publications/template_pages.h"

namespace folvane {
namespace {

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  // Each byte goes through unsigned char because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

Message NoPlaceholdersQuestion(const std::string& name) {
  return {name + " - has NO Publication Template pages designated!", "Confirm", Icon::Question,
          Buttons::OkCancel};
}

Message TotalsDifferError() {
  return {"Total Template pages NOT the same as the Publication pages - Rectify and try again!",
          "Error", Icon::Error, Buttons::Ok};
}

Message NotSavedInformation() {
  return {"The current publication has been changed OR not saved since creation - to print the "
          "Publication has to be saved",
          "Information", Icon::Information, Buttons::Ok};
}

Message GlobalsResetQuestion() {
  return {"Globals have already been set - Continuing WILL reset ALL page properties - OK to "
          "continue?",
          "Confirm", Icon::Question, Buttons::OkCancel};
}

// ("pages", 1000) reads "A publication holds at most 1000 pages: no more can be added."
Message CapacityError(const char* what, int most) {
  return {Format("A publication holds at most %d %s: no more can be added.", most, what),
          "Publication", Icon::Error, Buttons::Ok};
}

// In the format "%%02d" prints "%02d" and "%%%%" prints "%%", so the user sees the pattern syntax
// as typed.
Message PageNamePatternError(const std::string& pattern) {
  return {Format("The page name \"%s\" must hold exactly one number conversion such as %%02d, "
                 "and %%%% for a percent sign.",
                 pattern.c_str()),
          "Add Pages", Icon::Error, Buttons::Ok};
}

// status_ holds references to this editor's pub_, pages_ and alert_on_, so each check reads the
// current pages; NewPublication then gives all window state its fresh-publication values.
PublicationEditor::PublicationEditor(PublicationServices services)
    : s_(services), status_(pub_, pages_, alert_on_) {
  NewPublication();
}

// --- What the window shows ------------------------------------------------------

std::vector<std::string> PublicationEditor::TemplateLines() const {
  std::vector<std::string> lines;
  lines.reserve(pub_.Templates.size());
  for (int i = 0; i < pub_.TemplateCount(); ++i) {
    lines.push_back(TemplateListLine(i, pub_.Templates[static_cast<std::size_t>(i)]));
  }
  return lines;
}

std::vector<std::string> PublicationEditor::PageLines() const {
  std::vector<std::string> lines;
  lines.reserve(pub_.Pages.size());
  for (int i = 0; i < pub_.PageCount(); ++i) {
    lines.push_back(PageListLine(i, pub_.Pages[static_cast<std::size_t>(i)]));
  }
  return lines;
}

std::string PublicationEditor::TempTotalText() const {
  return Format("%d", TemplatePageTotal(pub_));
}

std::string PublicationEditor::PageTotalText() const { return Format("%d", pub_.PageCount()); }

void PublicationEditor::SetCreepText(std::string text) {
  // Only the text changes here; TotalCreep is not recomputed.
  pub_.CreepText = std::move(text);
  pub_.Modified = true;
}

void PublicationEditor::SetBinding(int index) {
  // An index outside the Bind list leaves both the binding and the Modified flag untouched.
  if (index < 0 || index >= kBindingCount) return;
  pub_.BindingMethod = index;
  pub_.Modified = true;
}

int PublicationEditor::ClipboardSize(EditorList list) const {
  return static_cast<int>(list == EditorList::Pages ? page_clipboard_.size()
                                                    : template_clipboard_.size());
}

bool PublicationEditor::CanDelete(EditorList list) const {
  const int size = list == EditorList::Pages ? pub_.PageCount() : pub_.TemplateCount();
  const int focused = Selection(list).Focused();
  // DeleteSelected applies the same focus range test, so the command is offered only when it would
  // act.
  return focused >= 0 && focused < size && Selection(list).Any();
}

bool PublicationEditor::CanPasteBefore(EditorList list) const {
  return ClipboardSize(list) > 0 && Selection(list).Any();
}

bool PublicationEditor::CanPasteAfter(EditorList list) const {
  const int size = list == EditorList::Pages ? pub_.PageCount() : pub_.TemplateCount();
  // An empty list needs no selection, and PasteAfter then appends the clipboard.
  return ClipboardSize(list) > 0 && (Selection(list).Any() || size == 0);
}

bool PublicationEditor::CanDuplicate() const {
  const int f = templates_.Focused();
  return f >= 0 && f < pub_.TemplateCount();
}

bool PublicationEditor::CanAutoFill() const {
  // A Template with no placeholder pages would never raise the total, so AutoFill is not offered
  // for it.
  return CanDuplicate() && pub_.Templates[static_cast<std::size_t>(templates_.Focused())].PageCount > 0;
}

void PublicationEditor::MoveFolderList(const std::string& folder) {
  browser_folder_ = folder;
  file_path_ = JoinFolder(folder, browser_filter_);
  file_home_path_ = file_path_;
  pub_.FileDirectory = folder;
}

void PublicationEditor::SetBrowserFilter(const std::string& filter) {
  browser_filter_ = filter;
  // Rebuilds the paths for the current folder with the new filter.
  MoveFolderList(browser_folder_);
}

void PublicationEditor::OpenPageProperties(int index) {
  page_properties_open_ = true;
  // An index outside the page list opens the dialog with no page, -1.
  page_properties_index_ = index >= 0 && index < pub_.PageCount() ? index : -1;
}

void PublicationEditor::ClosePageProperties() {
  page_properties_open_ = false;
  page_properties_index_ = -1;
}

void PublicationEditor::RunSequenceCheck() {
  // CheckAndHide hides the window when nothing is found or the alerter is off, so the window is
  // shown only with a problem to report.
  if (status_.CheckAndHide()) status_.Show();
}

// --- Template list ----------------------------------------------------------------

bool PublicationEditor::HasRoomForTemplates(int more) {
  // `more` is the whole batch: 250 entries plus 7 gives 257, over 256, so none of the batch is
  // added and the user is told once.
  if (pub_.TemplateCount() + more <= kMaxPublicationTemplates) return true;
  s_.op.Tell(CapacityError("Templates", kMaxPublicationTemplates));
  return false;
}

bool PublicationEditor::HasRoomForPages(int more) {
  if (pub_.PageCount() + more <= kMaxPublicationPages) return true;
  s_.op.Tell(CapacityError("pages", kMaxPublicationPages));
  return false;
}

void PublicationEditor::TemplatesChanged() {
  // The Add Pages quantity follows the Templates' total, so Add Pages offers as many pages as the
  // Templates take.
  page_qty_ = Format("%d", TemplatePageTotal(pub_));
  pub_.Modified = true;
}

bool PublicationEditor::InsertTemplateEntry(int p, PublicationTemplate entry) {
  // p may equal the count, which appends.
  if (p < 0 || p > pub_.TemplateCount() || !HasRoomForTemplates(1)) return false;
  pub_.Templates.insert(pub_.Templates.begin() + p, std::move(entry));
  templates_.Insert(p);
  TemplatesChanged();
  return true;
}

bool PublicationEditor::AddTemplate(const std::string& directory, const std::string& name) {
  // Room is checked before the file is read, so a full list reads no file. A negative count ends
  // the add, and a Template with no placeholders is added only after the user confirms.
  if (!HasRoomForTemplates(1)) return false;
  const int count = CountTemplatePages(JoinFolder(directory, name), pub_, s_.op);
  if (count < 0) return false;
  if (count == 0 && s_.op.Ask(NoPlaceholdersQuestion(name)) != Answer::Ok) return false;
  return InsertTemplateEntry(pub_.TemplateCount(), {count, directory, name, "", ""});
}

bool PublicationEditor::InsertTemplate(int p, const std::string& directory,
                                       const std::string& name) {
  // Unlike InsertTemplateEntry, p must name an existing entry, and no question is asked for a
  // Template without placeholders.
  if (p < 0 || p >= pub_.TemplateCount() || !HasRoomForTemplates(1)) return false;
  const int count = CountTemplatePages(JoinFolder(directory, name), pub_, s_.op);
  if (count < 0) return false;
  return InsertTemplateEntry(p, {count, directory, name, "", ""});
}

bool PublicationEditor::RemoveTemplate(int p) {
  if (p < 0 || p >= pub_.TemplateCount()) return false;
  pub_.Templates.erase(pub_.Templates.begin() + p);
  templates_.Erase(p);
  TemplatesChanged();
  return true;
}

bool PublicationEditor::InsertBlankTemplate(int p) {
  if (p < 0 || p >= pub_.TemplateCount()) return false;
  // A BLANK entry takes one page and has no folder.
  return InsertTemplateEntry(p, {1, "", kBlankName, "", ""});
}

void PublicationEditor::MoveMarks(ListSelection& selection, int from, int to) {
  // The marks travel with their entries; the moved entry ends unselected when it
  // went up, selected when it went down, and then the place it left is cleared.
  selection.Erase(from);
  selection.Insert(to);
  if (to < from) {
    selection.Select(to, false);
  } else {
    // From 2 to 5: the entry lands at 5 and is selected, and the mark at 2, now on the entry that
    // followed the moved one, is cleared.
    selection.Select(to, true);
    selection.Select(from, false);
  }
}

bool PublicationEditor::MoveTemplate(int from, int to) {
  const int n = pub_.TemplateCount();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return false;
  // `to` is the index in the final list: moving 1 to 3 in A B C D gives A C D B.
  PublicationTemplate entry = std::move(pub_.Templates[static_cast<std::size_t>(from)]);
  pub_.Templates.erase(pub_.Templates.begin() + from);
  pub_.Templates.insert(pub_.Templates.begin() + to, std::move(entry));
  MoveMarks(templates_, from, to);
  TemplatesChanged();
  return true;
}

bool PublicationEditor::PasteTemplate(int p, int k) {
  if (k < 0 || k >= ClipboardSize(EditorList::Templates)) return false;
  // Clipboard entries go in as copied, keeping their page counts without reading their files
  // again.
  return InsertTemplateEntry(p, template_clipboard_[static_cast<std::size_t>(k)]);
}

bool PublicationEditor::AppendPastedTemplate(int k) {
  return PasteTemplate(pub_.TemplateCount(), k);
}

bool PublicationEditor::DuplicateTemplate() {
  const int f = templates_.Focused();
  if (f < 0 || f >= pub_.TemplateCount()) return false;
  // A copy, not a reference, because the insert below may reallocate the vector.
  const PublicationTemplate entry = pub_.Templates[static_cast<std::size_t>(f)];
  // A BLANK entry has no file to count: its copy is another BLANK entry.
  const bool inserted = IsBlankEntry(entry) ? InsertBlankTemplate(f)
                                            : InsertTemplate(f, entry.Directory, entry.Name);
  if (!inserted) return false;
  // The copy sits at f, before the original now at f + 1, and the focus stays on it, so each call
  // copies the same Template again.
  templates_.Select(f);
  templates_.SetFocused(f);
  return true;
}

void PublicationEditor::AutoFill() {
  const int f = templates_.Focused();
  if (f < 0 || f >= pub_.TemplateCount()) return;
  if (pub_.Templates[static_cast<std::size_t>(f)].PageCount <= 0) return;
  // Another copy is made while it still fits: with 10 pages, a total of 4 and a focused count of
  // 2, the loop copies three times, to 6, 8 and 10, and stops because 12 exceeds 10.
  while (pub_.PageCount() >=
         TemplatePageTotal(pub_) + pub_.Templates[static_cast<std::size_t>(templates_.Focused())].PageCount) {
    // A Template that can no longer be read, or a full list, ends the filling.
    if (!DuplicateTemplate()) return;
  }
}

// --- Page list ----------------------------------------------------------------------

bool PublicationEditor::InsertPageRecord(int p, PublicationPage page) {
  if (p < 0 || p > pub_.PageCount() || !HasRoomForPages(1)) return false;
  pub_.Pages.insert(pub_.Pages.begin() + p, std::move(page));
  pages_.Insert(p);
  // The index is -1 when no page is open, which is never at or past p, so only an open page shifts
  // with the insert.
  if (page_properties_index_ >= p) ++page_properties_index_;
  PagesChanged();
  return true;
}

bool PublicationEditor::AddPage(const std::string& directory, const std::string& name) {
  // Without valid globals the new page takes default properties; Reserved is reset either way.
  PublicationPage page = pub_.GlobalPageValid ? pub_.GlobalPage : PublicationPage{};
  page.Reserved = 0;
  page.Directory = directory;
  page.Name = name;
  return InsertPageRecord(pub_.PageCount(), std::move(page));
}

bool PublicationEditor::InsertPage(int p, const std::string& directory, const std::string& name) {
  if (p < 0 || p >= pub_.PageCount()) return false;
  PublicationPage page = pub_.Pages[static_cast<std::size_t>(p)];
  // Without globals the new page inherits the properties of the page it goes before.
  if (pub_.GlobalPageValid) page = pub_.GlobalPage;
  page.Reserved = 0;
  page.Directory = directory;
  page.Name = name;
  return InsertPageRecord(p, std::move(page));
}

bool PublicationEditor::RemovePage(int p) {
  if (p < 0 || p >= pub_.PageCount()) return false;
  pub_.Pages.erase(pub_.Pages.begin() + p);
  pages_.Erase(p);
  // The page properties dialog never goes on editing a page that is gone.
  if (page_properties_index_ == p) {
    ClosePageProperties();
  } else if (page_properties_index_ > p) {
    --page_properties_index_;
  }
  PagesChanged();
  return true;
}

bool PublicationEditor::InsertBlankPage(int p) {
  if (p < 0 || p >= pub_.PageCount()) return false;
  // The blank takes the properties of the page it goes before, with no folder.
  PublicationPage page = pub_.Pages[static_cast<std::size_t>(p)];
  page.Reserved = 0;
  page.Directory.clear();
  page.Name = kBlankName;
  return InsertPageRecord(p, std::move(page));
}

bool PublicationEditor::MovePage(int from, int to) {
  const int n = pub_.PageCount();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return false;
  PublicationPage page = std::move(pub_.Pages[static_cast<std::size_t>(from)]);
  pub_.Pages.erase(pub_.Pages.begin() + from);
  pub_.Pages.insert(pub_.Pages.begin() + to, std::move(page));
  MoveMarks(pages_, from, to);
  if (page_properties_index_ == from) page_properties_index_ = to;
  PagesChanged();
  return true;
}

bool PublicationEditor::PastePage(int p, int k) {
  if (k < 0 || k >= ClipboardSize(EditorList::Pages)) return false;
  // Pasted pages keep their copied properties and names; globals are not applied.
  return InsertPageRecord(p, page_clipboard_[static_cast<std::size_t>(k)]);
}

bool PublicationEditor::AppendPastedPage(int k) { return PastePage(pub_.PageCount(), k); }

void PublicationEditor::AddNamedPages() {
  const int quantity = LeadingInt(page_qty_);
  // An empty pattern or a quantity of zero or less adds nothing and tells the user nothing.
  if (page_name_.empty() || quantity <= 0) return;
  const std::optional<PageNamePattern> pattern = ParsePageNamePattern(page_name_);
  if (!pattern) {
    s_.op.Tell(PageNamePatternError(page_name_));
    return;
  }
  // Room is checked for the whole batch before any page is added.
  if (!HasRoomForPages(quantity)) return;
  // The longest name is that of the largest number.
  if (ExpandPageName(*pattern, quantity).size() > kMaxPublicationText) {
    s_.op.Tell({Format("The page names of \"%s\" are longer than %zu characters.",
                       page_name_.c_str(), kMaxPublicationText),
                "Add Pages", Icon::Error, Buttons::Ok});
    return;
  }
  // Page i gets the pattern expanded with i, from 1 up to the quantity, with no folder; the last
  // added page ends selected and focused.
  for (int i = 1; i <= quantity; ++i) AddPage("", ExpandPageName(*pattern, i));
  pages_.Select(pub_.PageCount() - 1);
  pages_.SetFocused(pub_.PageCount() - 1);
  RunSequenceCheck();
}

void PublicationEditor::InsertBlankPages() {
  const int f = pages_.Focused();
  // With no pages or no focus, a single BLANK is appended and position 0 is selected.
  if (pub_.Pages.empty() || f < 0) {
    if (!AddPage("", kBlankName)) return;
    pages_.Select(0);
    return;
  }
  const std::vector<int> selected = pages_.Selected();
  if (!HasRoomForPages(static_cast<int>(selected.size()))) return;
  // Going from the highest selected index down, each insert shifts only entries after it, so the
  // smaller indices still to visit stay valid; each new blank takes the index its selected page
  // had.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    InsertBlankPage(*it);
    pages_.Select(*it);
  }
  RunSequenceCheck();
}

void PublicationEditor::SortPages(SortOrder order) {
  // Page indices change, so the properties dialog is closed rather than left on another page.
  ClosePageProperties();
  // The order of the keys "%06d,%d" (number, position) or "%s,%d" (name,
  // position) compared without regard to case: equal numbers or names keep the
  // order of their positions as text. Names are compared with the comma that
  // ends them in the key, and large numbers as numbers, so a comma in a name or
  // a seven-digit number cannot upset the order.
  const int n = pub_.PageCount();
  std::vector<int> order_of(static_cast<std::size_t>(n));
  std::vector<int> numbers(static_cast<std::size_t>(n));
  std::vector<std::string> names(static_cast<std::size_t>(n));
  std::vector<std::string> positions(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    order_of[u] = i;
    numbers[u] = PageNumberOf(pub_.Pages[u].Name);
    names[u] = LowerCase(pub_.Pages[u].Name) + ",";
    positions[u] = Format("%d", i);
  }
  std::sort(order_of.begin(), order_of.end(), [&](int a, int b) {
    const std::size_t x = static_cast<std::size_t>(a);
    const std::size_t y = static_cast<std::size_t>(b);
    if (order == SortOrder::Numeric) {
      if (numbers[x] != numbers[y]) return numbers[x] < numbers[y];
    } else if (names[x] != names[y]) {
      return names[x] < names[y];
    }
    // Ties fall back to the positions as text, so position 10 comes before position 9.
    return positions[x] < positions[y];
  });
  std::vector<PublicationPage> sorted;
  sorted.reserve(pub_.Pages.size());
  for (const int i : order_of) sorted.push_back(std::move(pub_.Pages[static_cast<std::size_t>(i)]));
  pub_.Pages = std::move(sorted);
  // The selection is reset to n entries instead of following the moved pages.
  pages_.Reset(n);
  PagesChanged();
}

void PublicationEditor::SetGlobals() {
  PublicationPage& global = pub_.GlobalPage;
  // The question comes only once globals have been set; a refusal changes nothing.
  if (global.Custom && s_.op.Ask(GlobalsResetQuestion()) != Answer::Ok) return;
  if (s_.page_properties == nullptr) return;
  PagePropertiesFields fields;
  fields.caption = "GLOBAL Page Properties";
  const double values[] = {global.ScaleX, global.ScaleY, global.Width,
                           global.Depth,  global.CropX,  global.CropY};
  // %.15g writes each value with up to 15 significant digits, so 0.5 shows as "0.5".
  for (std::size_t i = 0; i < 6; ++i) fields.values[i] = Format("%.15g", values[i]);
  fields.rotation = global.Rotation;
  fields.name = pub_.Pages.empty() ? std::string() : pub_.Pages.front().Name;
  fields.browse_folder = pub_.FileDirectory;
  fields.keep_custom = global.Custom;
  s_.page_properties->ShowModal(fields);

  global.Custom = fields.keep_custom;
  global.ScaleX = ToReal(fields.values[0]);
  global.ScaleY = ToReal(fields.values[1]);
  global.Width = ToReal(fields.values[2]);
  global.Depth = ToReal(fields.values[3]);
  global.CropX = ToReal(fields.values[4]);
  global.CropY = ToReal(fields.values[5]);
  // A rotation outside 0..3 becomes 0, so Rotation stays a valid index into kRotationAngles.
  global.Rotation = fields.rotation >= 0 && fields.rotation <= 3 ? fields.rotation : 0;
  // Every page takes the new properties, Custom included, replacing its own settings.
  for (PublicationPage& page : pub_.Pages) TakeProperties(global, page);
  pub_.Modified = true;
}

// --- Either list ----------------------------------------------------------------------

void PublicationEditor::DeleteSelected(EditorList list) {
  ListSelection& selection = Selection(list);
  const int size = list == EditorList::Pages ? pub_.PageCount() : pub_.TemplateCount();
  // Nothing is deleted without a focused entry inside the list.
  if (selection.Focused() < 0 || selection.Focused() >= size) return;
  int focus = -1;
  // Walking from the end keeps the indices still to visit valid; after each removal the entry that
  // moved up into i is selected and becomes the focus candidate. With 5 entries and 1 and 3
  // selected, 3 is removed and then 1, and the focus ends at 1.
  for (int i = size - 1; i >= 0; --i) {
    if (!selection.IsSelected(i)) continue;
    if (list == EditorList::Pages) {
      RemovePage(i);
    } else {
      RemoveTemplate(i);
    }
    if (i < selection.Size()) {
      selection.Select(i);
      focus = i;
    }
  }
  // When no entry moved into a removed place, as when only the last entries went, focus goes to
  // the last remaining entry, or -1 when none remain.
  selection.SetFocused(focus >= 0 ? focus : selection.Size() - 1);
  if (list == EditorList::Pages) RunSequenceCheck();
}

void PublicationEditor::CopySelected(EditorList list) {
  const std::vector<int> selected = Selection(list).Selected();
  // An empty selection leaves the clipboard as it was; otherwise its old contents are replaced.
  if (selected.empty()) return;
  if (list == EditorList::Pages) {
    page_clipboard_.clear();
    for (const int i : selected) page_clipboard_.push_back(pub_.Pages[static_cast<std::size_t>(i)]);
  } else {
    template_clipboard_.clear();
    for (const int i : selected) {
      template_clipboard_.push_back(pub_.Templates[static_cast<std::size_t>(i)]);
    }
  }
}

void PublicationEditor::CutSelected(EditorList list) {
  // The copy comes first because the delete removes the entries.
  CopySelected(list);
  DeleteSelected(list);
}

void PublicationEditor::PasteBefore(EditorList list) {
  ListSelection& selection = Selection(list);
  const int count = ClipboardSize(list);
  if (!selection.Any() || count == 0) return;
  // Without a focused entry the first selected one is used; clipboard entries go in at start,
  // start + 1 and onward, so they keep their order before that entry.
  const int start = selection.Focused() >= 0 ? selection.Focused() : selection.Selected().front();
  const bool pages = list == EditorList::Pages;
  // Room is checked for the whole clipboard before anything is pasted.
  if (pages ? !HasRoomForPages(count) : !HasRoomForTemplates(count)) return;
  for (int k = 0; k < count; ++k) {
    if (pages) {
      PastePage(start + k, k);
    } else {
      PasteTemplate(start + k, k);
    }
  }
  if (pages) RunSequenceCheck();
}

void PublicationEditor::PasteAfter(EditorList list) {
  ListSelection& selection = Selection(list);
  const bool pages = list == EditorList::Pages;
  const int size = pages ? pub_.PageCount() : pub_.TemplateCount();
  const int count = ClipboardSize(list);
  if ((!selection.Any() && size > 0) || count == 0) return;
  if (pages ? !HasRoomForPages(count) : !HasRoomForTemplates(count)) return;
  // On an empty list the position starts at 1 and is clamped to the length, so the first entry
  // goes in at 0 and the next at 1, appending in order.
  int position = 1;
  if (size > 0) {
    // The paste starts after the focused entry, or else after the last selected one.
    position = (selection.Focused() >= 0 ? selection.Focused() : selection.Selected().back()) + 1;
  }
  for (int k = 0; k < count; ++k, ++position) {
    const int length = pages ? pub_.PageCount() : pub_.TemplateCount();
    // Clamping to the current length turns positions past the end into appends.
    const int at = position < length ? position : length;
    if (pages) {
      PastePage(at, k);
    } else {
      PasteTemplate(at, k);
    }
  }
  if (pages) RunSequenceCheck();
}

void PublicationEditor::ToggleSelectAll(EditorList list) {
  ListSelection& selection = Selection(list);
  // When everything is selected the command clears the selection; otherwise it selects all.
  if (selection.All()) {
    selection.Clear();
  } else {
    selection.SelectAll();
  }
}

// --- Flows ----------------------------------------------------------------------------

void PublicationEditor::NewPublication() {
  ClosePageProperties();
  status_.Hide();
  pub_ = Publication{};
  templates_.Reset(0);
  pages_.Reset(0);
  page_qty_ = "0";
  page_name_ = kDefaultPageName;
  caption_ = "Publication";
  browser_filter_ = "*.ps";
  // browser_folder_ survives a new publication; this puts it into the fresh record's FileDirectory
  // with the "*.ps" filter.
  MoveFolderList(browser_folder_);
  pub_.Modified = false;
}

bool PublicationEditor::LoadPublication(const std::string& path) {
  const PublicationRead read = ReadPublication(path, pub_, s_.op);
  // Only NotOpened and Refused leave the window state alone; any other result resets the lists and
  // the quantity, but only Read returns true.
  if (read == PublicationRead::NotOpened || read == PublicationRead::Refused) return false;
  caption_ = "Publication - " + pub_.PublicationPath;
  templates_.Reset(pub_.TemplateCount());
  pages_.Reset(pub_.PageCount());
  page_qty_ = Format("%d", TemplatePageTotal(pub_));
  return read == PublicationRead::Read;
}

void PublicationEditor::OpenPublication() {
  if (s_.open_dialog == nullptr) return;
  OpenDialogRequest request;
  request.folder = browser_folder_;
  // The dialog opens in the browser folder with the name part of the current source path; a cancel
  // or an empty path changes nothing.
  request.file_name = NamePart(s_.settings.SourcePath);
  request.filter = kOpenFilter;
  std::string path;
  if (!s_.open_dialog->Ask(request, path) || path.empty()) return;
  ClosePageProperties();
  LoadPublication(path);
  // The check runs whatever the load gave.
  RunSequenceCheck();
}

bool PublicationEditor::SaveNow() {
  BuildServices build{s_.settings, s_.op, s_.save_dialog, browser_folder_};
  const BuildOptions options{forward_, include_dir_};
  // A failed build ends the save before anything is written; the .imb takes the Template's path
  // with the extension changed, and the browser moves to its folder.
  if (!BuildPublicationTemplate(pub_, options, build)) return false;
  const std::string imb = WithExtension(pub_.PublicationPath, ".imb");
  MoveFolderList(DirectoryPart(pub_.PublicationPath));
  if (!WritePublication(pub_, imb, s_.op)) return false;
  s_.settings.SourcePath = imb;
  caption_ = "Publication - " + NamePart(imb);
  // Modified is cleared only after both the build and the write succeed, with SourcePath naming
  // the new .imb.
  pub_.Modified = false;
  return true;
}

bool PublicationEditor::SavePublication() {
  // Templates taking 8 pages against 10 listed pages: the user is told and nothing is saved.
  if (TemplatePageTotal(pub_) != pub_.PageCount()) {
    s_.op.Tell(TotalsDifferError());
    return false;
  }
  return SaveNow();
}

void PublicationEditor::ImposePublication() {
  // file_path_ returns to the path MoveFolderList last set.
  file_path_ = file_home_path_;
  if (pub_.Modified || pub_.PublicationPath.empty()) {
    s_.op.Tell(NotSavedInformation());
    SavePublication();
    // The save may fail or be refused, so the state is checked again before going on.
    if (pub_.Modified || pub_.PublicationPath.empty()) return;
  }
  // The publication's own Template, beside its .imb, whatever the browser shows.
  s_.settings.SourcePath = FindWithExtension(pub_.PublicationPath, ".imp");
  if (s_.job_setup != nullptr) s_.job_setup->ShowModal();
  // RunOk is set even when no job setup dialog is available.
  s_.run.RunOk = true;
}

bool PublicationEditor::CloseQuery(bool cancelled) {
  // A cancelled close skips saving. Otherwise a modified publication is saved through SaveNow
  // without the totals check, and a failed save keeps the window open.
  if (!cancelled && pub_.Modified && !SaveNow()) return false;
  ClosePageProperties();
  status_.Hide();
  return true;
}

}  // namespace folvane
