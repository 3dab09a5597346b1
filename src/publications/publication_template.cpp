/*
 * Builds the single imposition Template of a publication from its Template list and saves it as
 * the .imp. Builder::Assemble runs the steps in order. CheckList refuses lists the format or
 * binding cannot hold. PrepareWorkingCopies writes a temporary copy of each distinct Template
 * file, with its defaults and the global page applied, and merges each merge Template into the
 * entry after it. CopyTemplate then appends every entry's sections, replacing each placeholder
 * with the publication page that MapPlaceholder picks for the binding, shifted for custom pages
 * and creep. The copies belong to the Builder and are removed when it is destroyed, while the
 * WorkDirectory, WorkName and Directory it writes into the entries remain.
 */
#include "publications/publication_template.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "core/paths.h"
#include "core/text.h"
#include "publications/publication_file.h"
#include "publications/template_body.h"
#include "publications/template_pages.h"
#include "templates/layout.h"
#include "templates/template_file.h"

namespace folvane {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kMagic = "VexoV6.0";

Message ErrorMessage(std::string text, std::string title = "Error") {
  return {std::move(text), std::move(title), Icon::Error, Buttons::Ok};
}

bool IsMergeTag(const std::string& tag) {
  // Only the first five characters count, ignoring case: "MERGE2" and "merger" are merge tags,
  // while "merg" is not.
  return tag.size() >= 5 && EqualsIgnoreCase(std::string_view(tag).substr(0, 5), "merge");
}

/// True when the file starts with a magic line and a header line, as every
/// Template the editor saves does.
bool HasTemplateHeader(const std::string& path) {
  std::optional<TokenReader> in = TokenReader::Open(path);
  if (!in) return true;  // ReadTemplate reports it
  std::string token;
  in->ReadToken(token);
  // Either magic is accepted, but the next token must be "/" for the file to have the header line.
  if (token != kMagicV5 && token != kMagicV6) return false;
  in->ReadToken(token);
  return token == "/";
}

/// The working copies of one build, removed when it ends however it ends.
class WorkingCopies {
 public:
  WorkingCopies() = default;
  WorkingCopies(const WorkingCopies&) = delete;
  WorkingCopies& operator=(const WorkingCopies&) = delete;
  ~WorkingCopies() {
    // Every path is recorded as soon as mkstemps creates it, so a copy whose write failed is
    // unlinked too.
    for (const std::string& path : paths_) ::unlink(path.c_str());
  }

  /// Writes `text` to the next working copy in `folder`, under a name no other
  /// build can take. The copies live only while the build runs, so they are not
  /// synced to disk. False with `error` when the copy cannot be written.
  bool Write(const std::string& folder, const std::string& text, std::string& path,
             std::string& error) {
    // The counter gives each copy of this build its own stem (~Vexo001, ~Vexo002, ...). mkstemps
    // replaces the six X's, keeps the four-character ".tmp" suffix and creates the file
    // exclusively.
    std::string pattern = JoinFolder(folder, WorkingCopyStem(++counter_) + "-XXXXXX.tmp");
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) {
      error = SystemErrorText(errno);
      return false;
    }
    paths_.push_back(pattern);
    const bool written = WriteText(fd, text);
    // errno is saved before close, which may overwrite it. A failed write reports the saved value,
    // and a failed close after a good write reports close's.
    const int saved = errno;
    if (::close(fd) != 0 || !written) {
      error = SystemErrorText(written ? errno : saved);
      return false;
    }
    path = pattern;
    return true;
  }

 private:
  std::vector<std::string> paths_;
  int counter_ = 0;
};

// AssemblePublicationTemplate makes a new Builder for each build, so the running values below
// start fresh each time.
class Builder {
 public:
  Builder(Publication& pub, const BuildOptions& options, BuildServices& services)
      : pub_(pub), options_(options), s_(services) {}

  std::optional<std::string> Assemble();

 private:
  bool Refuse(std::string text) {
    s_.op.Tell(ErrorMessage(std::move(text)));
    return false;
  }
  bool CheckList();
  bool PrepareWorkingCopies();
  bool LoadWorkingCopy(int i);
  bool CheckMerges();
  bool MergeTemplatePairs();
  bool MergePair(int m);
  bool CopyTemplate(int i, std::string& text);
  bool OpenWorkingCopy(const std::string& path, std::optional<TokenReader>& in, Buttons buttons,
                       const char* open_title);
  bool AdjustItem(RunState& item, int t, int n, long long index);

  PublicationTemplate& Entry(int i) { return pub_.Templates[static_cast<std::size_t>(i)]; }
  int Count(int i) const { return pub_.Templates[static_cast<std::size_t>(i)].PageCount; }
  std::string WorkPath(int i) { return JoinFolder(Entry(i).WorkDirectory, Entry(i).WorkName); }

  Publication& pub_;
  const BuildOptions& options_;
  BuildServices& s_;
  WorkingCopies copies_;
  // These are the entries whose working copy holds a merge Template, in list order, including
  // entries that share such a copy.
  std::vector<int> merge_list_;
  std::vector<bool> is_merge_;

  // The running values of the copy step.
  PageRun run_;
  double creep_ = 0.0;
  double creep_step_ = 0.0;
  // Set to false while a perfect-bind Template too short for creep is being copied. It is refused
  // only if one of its placeholders needs creep.
  bool creep_step_valid_ = true;
  int total_ = 0;
  // Numbers the sections across the whole output, starting at 1.
  int section_number_ = 1;
};

bool Builder::CheckList() {
  if (pub_.TemplateCount() > kMaxPublicationTemplates) {
    return Refuse(Format("The publication has %d Templates; a publication holds at most %d.",
                         pub_.TemplateCount(), kMaxPublicationTemplates));
  }
  if (pub_.PageCount() > kMaxPublicationPages) {
    return Refuse(Format("The publication has %d pages; a publication holds at most %d.",
                         pub_.PageCount(), kMaxPublicationPages));
  }
  if (pub_.BindingMethod < 0 || pub_.BindingMethod >= kBindingCount) {
    return Refuse(Format("The binding method %d is none of Saddle Stitch, Perfect Bind and CutNStack.",
                         pub_.BindingMethod));
  }
  // This is the same check the .imb writer makes, done here before any working copy is written.
  if (const std::optional<std::string> problem = PublicationTextProblem(pub_)) {
    return Refuse(*problem);
  }
  for (int i = 0; i < pub_.TemplateCount(); ++i) {
    if (!IsBlankEntry(Entry(i))) continue;
    // A BLANK entry stands for one empty page: Assemble still advances the mapping by its count
    // but writes nothing for it.
    if (Count(i) != 1) {
      return Refuse(Format("The BLANK entry %d takes %d pages; a BLANK entry takes exactly one.",
                           i + 1, Count(i)));
    }
    if (pub_.BindingMethod == kCutNStack) {
      return Refuse(Format(
          "The BLANK entry %d cannot stand in a CutNStack Template list: it would shift the stacks "
          "of every Template after it. Remove it or choose another binding method.",
          i + 1));
    }
  }
  return true;
}

bool Builder::PrepareWorkingCopies() {
  merge_list_.clear();
  // Every entry's work fields are cleared first, so none from an earlier build survive into this
  // one.
  is_merge_.assign(static_cast<std::size_t>(pub_.TemplateCount()), false);
  const std::string source_folder = DirectoryPart(s_.settings.SourcePath);
  for (int i = 0; i < pub_.TemplateCount(); ++i) {
    PublicationTemplate& entry = Entry(i);
    entry.WorkDirectory.clear();
    entry.WorkName.clear();
    if (IsBlankEntry(entry)) continue;  // an empty page: no file, no copy
    // A Template beside the publication is taken from there.
    if (!s_.settings.SourcePath.empty() && FileExists(JoinFolder(source_folder, entry.Name)) &&
        !IsDirectory(JoinFolder(source_folder, entry.Name))) {
      // This rewrites the entry's Directory in the Publication itself, and the sharing test below
      // compares the rewritten value.
      entry.Directory = source_folder;
    }
    // The same Template file earlier in the list: its working copy serves again.
    bool shared = false;
    // Sharing needs exactly the same name and directory strings. The first earlier match supplies
    // the copy and its merge flag, and a sharing merge entry joins merge_list_, so it is checked
    // and merged with its own next entry.
    for (int j = 0; j < i && !shared; ++j) {
      const PublicationTemplate& earlier = Entry(j);
      if (IsBlankEntry(earlier) || earlier.Name != entry.Name ||
          earlier.Directory != entry.Directory) {
        continue;
      }
      entry.WorkDirectory = earlier.WorkDirectory;
      entry.WorkName = earlier.WorkName;
      is_merge_[static_cast<std::size_t>(i)] = is_merge_[static_cast<std::size_t>(j)];
      shared = true;
    }
    if (shared) {
      if (is_merge_[static_cast<std::size_t>(i)]) merge_list_.push_back(i);
      continue;
    }
    // The first Template that cannot be copied stops the build; copies already written are removed
    // by the destructor.
    if (!LoadWorkingCopy(i)) return false;
  }
  // Merging waits until every copy exists, because MergePair reads the copy of the entry after
  // each merge Template.
  return CheckMerges() && MergeTemplatePairs();
}

bool Builder::LoadWorkingCopy(int i) {
  PublicationTemplate& entry = Entry(i);
  const std::string path = JoinFolder(entry.Directory, entry.Name);
  if (!FileExists(path) || IsDirectory(path)) {
    s_.op.Tell(ErrorMessage("Template Files not found", path));
    return false;
  }
  if (!HasTemplateHeader(path)) {
    return Refuse(path +
                  "\r\nThe Template has no header lines: only a Template saved by the Template "
                  "editor can serve a publication. Open and save it in the Template editor.");
  }
  Template t;
  if (!ReadTemplate(path, t, false, s_.op)) return false;  // told
  // The positions that are not custom take the Template's defaults and its page
  // name, as the editor gives them before it saves.
  ApplyDefaults(t);
  // Only the first section's page names are set, alongside each non-custom position's own name.
  for (int p = 0; p < PageCount(t); ++p) {
    TemplatePage& page = t.Pages[static_cast<std::size_t>(p)];
    if (page.Custom) continue;
    page.Name = t.PageName;
    t.Sections[0].PageNames[static_cast<std::size_t>(p)] = t.PageName;
  }
  const bool merge = IsMergeTag(t.Tag);
  if (merge) {
    is_merge_[static_cast<std::size_t>(i)] = true;
    merge_list_.push_back(i);
  }

  // Whether all positions of this Template have one width, and one depth.
  bool widths_equal = true;
  bool depths_equal = true;
  // Each position is compared with position 0, so a Template with one position counts as
  // all-equal.
  for (int p = 1; p < PageCount(t); ++p) {
    widths_equal = widths_equal && t.Pages[static_cast<std::size_t>(p)].Width == t.Pages[0].Width;
    depths_equal = depths_equal && t.Pages[static_cast<std::size_t>(p)].Depth == t.Pages[0].Depth;
  }
  const PublicationPage& global = pub_.GlobalPage;
  // A custom global page replaces the size, scale and crop of every placeholder position. It sets
  // the size of the other positions only where all positions share it, so a Template of mixed
  // sizes keeps its fixed pages as they are. Merge Templates are left untouched.
  if (global.Custom && !merge) {
    for (int p = 0; p < PageCount(t); ++p) {
      TemplatePage& page = t.Pages[static_cast<std::size_t>(p)];
      if (IsPlaceholder(page.Name)) {
        page.ScaleX = global.ScaleX;
        page.ScaleY = global.ScaleY;
        page.CropX = global.CropX;
        page.CropY = global.CropY;
        page.Width = global.Width;
        page.Depth = global.Depth;
      } else {
        if (widths_equal) page.Width = global.Width;
        if (depths_equal) page.Depth = global.Depth;
      }
    }
  }
  // The sheet size is recomputed because the page sizes above may have changed.
  ComputeSheetSize(t);

  std::string copy;
  std::string error;
  // An empty directory means the current folder. The copy lies beside its Template, which is why
  // WorkDirectory can simply be Directory.
  const std::string folder = entry.Directory.empty() ? std::string(".") : entry.Directory;
  if (!copies_.Write(folder, FormatTemplate(t, s_.settings.ColourBarName), copy, error)) {
    return Refuse(Format("Cannot write a working copy of %s in %s\r\n%s", entry.Name.c_str(),
                         folder.c_str(), error.c_str()));
  }
  entry.WorkDirectory = entry.Directory;
  entry.WorkName = NamePart(copy);
  return true;
}

bool Builder::CheckMerges() {
  if (static_cast<int>(merge_list_.size()) > kMaxMergeTemplates) {
    return Refuse(Format("The list has %zu merge Templates; a publication takes at most %d.",
                         merge_list_.size(), kMaxMergeTemplates));
  }
  // The first merge Template that breaks a rule stops the build with its own message.
  for (const int m : merge_list_) {
    const std::string& name = Entry(m).Name;
    if (pub_.BindingMethod == kCutNStack) {
      return Refuse(Format(
          "The merge Template %s (entry %d) cannot stand in a CutNStack Template list: it would "
          "shift the stacks of every Template after it.",
          name.c_str(), m + 1));
    }
    if (m + 1 >= pub_.TemplateCount()) {
      return Refuse(Format(
          "The merge Template %s (entry %d) is the last of the list: there is no Template to merge "
          "it into.",
          name.c_str(), m + 1));
    }
    if (IsBlankEntry(Entry(m + 1))) {
      return Refuse(Format(
          "The merge Template %s (entry %d) is followed by a BLANK entry: there is no Template to "
          "merge it into.",
          name.c_str(), m + 1));
    }
  }
  return true;
}

bool Builder::MergeTemplatePairs() {
  for (const int m : merge_list_) {
    if (!MergePair(m)) return false;
  }
  return true;
}

bool Builder::OpenWorkingCopy(const std::string& path, std::optional<TokenReader>& in,
                              Buttons buttons, const char* open_title) {
  // A held file is refused in the same way as a missing one.
  if (!FileExists(path) || IsDirectory(path) || IsHeld(path)) {
    s_.op.Tell(FileNotFoundMessage(path));
    return false;
  }
  in = TokenReader::Open(path);
  if (!in) {
    // The path becomes the message text and open_title its title, with the caller's buttons.
    s_.op.Tell({path, open_title, Icon::None, buttons});
    return false;
  }
  return true;
}

bool Builder::MergePair(int m) {
  std::optional<TokenReader> opened_a;
  std::optional<TokenReader> opened_b;
  if (!OpenWorkingCopy(WorkPath(m), opened_a, Buttons::OkCancel, "Error Opening File1") ||
      !OpenWorkingCopy(WorkPath(m + 1), opened_b, Buttons::OkCancel, "Error Opening File2")) {
    return false;
  }
  // A is the merge Template, and B is the entry that follows it in the list.
  BodyInput a(std::move(*opened_a));
  BodyInput b(std::move(*opened_b));
  // The merged copy has B's sections: B's headers are written, while A's are read only to keep A
  // in step.
  std::string text = std::string(kMagic) + kLineEnd;
  a.ReadSectionHeader(true);
  b.ReadSectionHeader(true);
  text += "% " + b.tag() + kLineEnd + SheetLineText(b.state());

  auto next_b_header = [&] {
    if (b.state().SectionEnd && !b.Exhausted()) {
      b.ReadSectionHeader(false);
      text += "% " + b.tag() + kLineEnd + SheetLineText(b.state());
    }
  };
  while (!a.Exhausted() && a.ReadItem()) {
    const std::string a_line = ItemLineText(a.state(), 0.0);
    const bool b_read = !b.Exhausted() && b.ReadItem();
    // Items are paired in order. When both name the same page file (ignoring case), only B's line
    // is kept; otherwise A's line, written with position 0.0, goes before B's. For example, A
    // items x, y and B items x, z give B's x, A's y, B's z.
    if (!b_read || !EqualsIgnoreCase(a.state().PageFile, b.state().PageFile)) text += a_line;
    if (b_read) text += ItemLineText(b.state(), b.state().Item.position);
    if (a.state().SectionEnd && !a.Exhausted()) a.ReadSectionHeader(false);
    if (b_read) next_b_header();
  }
  // The items of B beyond the end of A stay in B.
  while (!b.Exhausted() && b.ReadItem()) {
    text += ItemLineText(b.state(), b.state().Item.position);
    next_b_header();
  }

  // The merged text becomes a new working copy of B's position alone, so another
  // entry that shares B's copy keeps it unmerged.
  PublicationTemplate& entry = Entry(m + 1);
  std::string copy;
  std::string error;
  // Falls back to the current folder when the entry has no work directory.
  const std::string folder = entry.WorkDirectory.empty() ? std::string(".") : entry.WorkDirectory;
  if (!copies_.Write(folder, text, copy, error)) {
    return Refuse(Format("Cannot write the merged working copy of %s in %s\r\n%s",
                         entry.Name.c_str(), folder.c_str(), error.c_str()));
  }
  // Only entry m+1 now names the merged copy; any other entry sharing the old copy still names the
  // unmerged one.
  entry.WorkName = NamePart(copy);
  return true;
}

// Fits a placeholder item to publication page `index`, which is placeholder n of entry t. A custom
// page replaces the item's size, scale and crop and turns its angle. With positive creep, the item
// then moves along x by a whole number of creep steps.
bool Builder::AdjustItem(RunState& s, int t, int n, long long index) {
  const PublicationPage& page = pub_.Pages[static_cast<std::size_t>(index)];
  TemplateItem& item = s.Item;
  if (page.Custom) {
    // The rotation is masked to 0..3 as an index. A turn of plus or minus 90 swaps width and depth
    // because the page lies turned.
    const int r = kRotationAngles[static_cast<std::size_t>(page.Rotation & 3)];
    if (r == 90 || r == -90) {
      item.fwidth = page.Depth;
      item.fdepth = page.Width;
    } else {
      item.fwidth = page.Width;
      item.fdepth = page.Depth;
    }
    item.angle = TurnedAngle(item.angle, r);
    item.ScaleX = page.ScaleX;
    item.ScaleY = page.ScaleY;
    item.xloc = page.CropX;
    item.yloc = page.CropY;
  }
  if (creep_ <= 0.0) return true;
  long long u = 0;
  if (pub_.BindingMethod == kSaddleStitch) {
    // Saddle stitch counts from the outside of the publication: the index is mirrored about
    // total_/2, so with total_ 16, index 13 gives u = 2, the same as index 2.
    u = index;
    if (u >= total_ / 2) u = total_ - u - 1;
  } else if (pub_.BindingMethod == kPerfectBind) {
    const int p = Count(t);
    if (!creep_step_valid_) {
      return Refuse(Format(
          "The creep of %s mm cannot be spread over Template %s (entry %d) of %d pages: "
          "perfect-bind creep needs Templates of at least 8 pages.",
          pub_.CreepText.c_str(), Entry(t).Name.c_str(), t + 1, p));
    }
    // Perfect bind counts within the Template: with p = 8, n = 7 gives u = 6, which mirrors to 1.
    u = n - 1;
    if (u >= p / 2) u = p - u - 1;
  } else {
    return true;  // no creep for cut and stack
  }
  // u/2 is integer division, so two neighbouring values share one step. With creep 1.2 over 16
  // Template pages the step is 0.4, and u = 2 or 3 moves the item by 0.4.
  const double d = static_cast<double>(u / 2) * creep_step_;
  // When a trim width is zero, only items at 0 or 180 degrees move; otherwise only items at plus
  // or minus 90 move, according to tcrop and bcrop. When both sides are zero, the two moves
  // cancel.
  if (item.tswidth == 0.0 || item.tewidth == 0.0) {
    if (item.angle == 0.0) {
      if (item.tswidth == 0.0) item.xloc += d;
      if (item.tewidth == 0.0) item.xloc -= d;
    } else if (item.angle == 180.0) {
      if (item.tswidth == 0.0) item.xloc -= d;
      if (item.tewidth == 0.0) item.xloc += d;
    }
  } else if (item.angle == 90.0) {
    if (item.tcrop == 0.0) item.xloc -= d;
    if (item.bcrop == 0.0) item.xloc += d;
  } else if (item.angle == -90.0) {
    if (item.tcrop == 0.0) item.xloc += d;
    if (item.bcrop == 0.0) item.xloc -= d;
  }
  return true;
}

bool Builder::CopyTemplate(int i, std::string& text) {
  std::optional<TokenReader> opened;
  if (!OpenWorkingCopy(WorkPath(i), opened, Buttons::OkCancel, "Error Opening hFile3")) {
    return false;
  }
  BodyInput body(std::move(*opened));
  body.ReadSectionHeader(true);
  // The section line is built and numbered before the merge test, so a merge Template uses up a
  // section number though it writes nothing.
  const std::string section =
      Format("%% %s %d", body.tag().c_str(), section_number_++) + kLineEnd +
      SheetLineText(body.state());
  if (IsMergeTag(body.tag())) return true;  // folded into the next Template
  text += section;
  RunState& s = body.state();
  while (body.ReadItem()) {
    if (IsPlaceholder(s.PageFile)) {
      const int n = PlaceholderNumber(s.PageFile);
      const long long index = MapPlaceholder(pub_, run_, i, n);
      // A mapped index outside the page list refuses the build; the message counts pages from 1.
      if (index < 0 || index >= pub_.PageCount()) {
        return Refuse(Format(
            "The placeholder \"%s\" of Template %s (entry %d) falls on page %lld, outside the %d "
            "pages of the publication.",
            s.PageFile.c_str(), Entry(i).Name.c_str(), i + 1, index + 1, pub_.PageCount()));
      }
      s.PageFile = PlaceholderPageName(pub_.Pages[static_cast<std::size_t>(index)],
                                       options_.include_directory);
      if (!AdjustItem(s, i, n, index)) return false;
    }
    // Every item is written, placeholder or not; a placeholder item is written with its
    // substituted page and adjustments.
    text += ItemLineText(s, s.Item.position);
    // A working copy ends after its last item: no section header is read there.
    if (s.SectionEnd && !body.Exhausted()) {
      body.ReadSectionHeader(false);
      text += Format("%% %s %d", body.tag().c_str(), section_number_++) + kLineEnd +
              SheetLineText(s);
    }
  }
  return true;
}

std::optional<std::string> Builder::Assemble() {
  // The list is checked before any working copy is written.
  if (!CheckList() || !PrepareWorkingCopies()) return std::nullopt;

  std::string text = std::string(kMagic) + kLineEnd;
  creep_ = ToReal(pub_.CreepText);
  pub_.TotalCreep = creep_;
  // The sum of the Template page counts; the saddle-stitch mapping and creep use it instead of the
  // page count.
  total_ = TemplatePageTotal(pub_);
  run_.page_base = 0;
  run_.page_last = pub_.PageCount() - 1;
  const int binding = pub_.BindingMethod;
  if (creep_ > 0.0 && binding == kSaddleStitch) {
    // Saddle-stitch creep is spread over (total_ - 4) / 4 steps. Sixteen pages give 3 steps, so a
    // creep of 1.2 gives a step of 0.4; fewer than 8 pages give 0 and the build is refused.
    const int divisor = (total_ - 4) / 4;
    if (divisor <= 0) {
      Refuse(Format("The creep of %s mm cannot be spread over %d Template pages: saddle-stitch "
                    "creep needs at least 8.",
                    pub_.CreepText.c_str(), total_));
      return std::nullopt;
    }
    creep_step_ = creep_ / divisor;
  }
  if (binding == kCutNStack) {
    int first = -1;
    for (int i = 0; i < pub_.TemplateCount() && first < 0; ++i) {
      if (Count(i) != 0) first = i;
    }
    if (first < 0) {
      Refuse("CutNStack needs Templates with publication pages: no Template of the list has any.");
      return std::nullopt;
    }
    // page_last becomes the stride between one Template's placeholders. Three 4-page Templates
    // give total_ 12 and a stride of 3. Forward, entry 0 gets base 1 and maps n = 1..4 to pages 0,
    // 3, 6, 9. Backward, the base starts at 4, so entry 0 gets 3 and maps to 2, 5, 8, 11.
    run_.page_last = total_ / Count(first);
    run_.page_base = options_.forward ? 0 : run_.page_last + 1;
  }

  for (int i = 0; i < pub_.TemplateCount(); ++i) {
    // The base moves before the entry is looked at, so a BLANK entry also advances it.
    if (binding == kCutNStack) {
      run_.page_base += options_.forward ? 1 : -1;
    } else if (binding == kSaddleStitch && i > 0) {
      // The previous Template took c pages from the front and the rest from the back. With two
      // 8-page Templates over 16 pages, entry 1 gets base 4 and last 11, mapping n = 1..4 to pages
      // 4..7 and n = 5..8 to 8..11. A count of 6 or 7 takes 2 from the front, as MapPlaceholder
      // does.
      int c = Count(i - 1) / 2;
      if (c == 3) c = 2;
      run_.page_base += c;
      run_.page_last -= Count(i - 1) - c;
    } else if (binding == kPerfectBind && i > 0) {
      run_.page_base += Count(i - 1);
    }
    if (creep_ > 0.0 && binding == kPerfectBind) {
      // The step is (Count - 4) / 4 for each Template: 8 pages give one step carrying the whole
      // creep, and fewer than 8 leave the step invalid for AdjustItem to refuse.
      const int divisor = (Count(i) - 4) / 4;
      creep_step_valid_ = divisor > 0;
      creep_step_ = creep_step_valid_ ? creep_ / divisor : 0.0;
    }
    // A BLANK entry took its page above and writes nothing.
    if (IsBlankEntry(Entry(i))) continue;
    if (!CopyTemplate(i, text)) return std::nullopt;
  }
  return text;
}

}  // namespace

// Gives the publication page index, counted from 0. Placeholders in the first half count forward
// from page_base, and the rest count back from page_last: with p 8 and page_last 15, n = 5 gives
// 12.
long long MapPlaceholder(const Publication& pub, const PageRun& run, int t, int n) {
  const long long p = pub.Templates[static_cast<std::size_t>(t)].PageCount;
  long long half = p / 2;
  if (half == 3) half = 2;
  if (pub.BindingMethod == kCutNStack) return (n - 1LL) * run.page_last + run.page_base - 1;
  if (pub.BindingMethod == kPerfectBind || n <= half) return n + run.page_base - 1;
  return run.page_last - (p - n);
}

std::string PlaceholderPageName(const PublicationPage& page, bool include_directory) {
  return include_directory ? JoinFolder(page.Directory, page.Name) : page.Name;
}

double TurnedAngle(double angle, int rotation_angle) {
  // Keeps the sum above -180 and below 270: 180 + 90 gives -90, and -90 + -90 gives 180.
  double sum = angle + rotation_angle;
  if (sum >= 270.0) sum -= 360.0;
  if (sum <= -180.0) sum += 360.0;
  return sum;
}

std::string WorkingCopyStem(int n) { return Format("~Vexo%03d", n); }

std::optional<std::string> AssemblePublicationTemplate(Publication& pub, const BuildOptions& options,
                                                       BuildServices& services) {
  try {
    // The Builder, and with it the working copies, is destroyed on leaving this block, so the
    // copies are gone before the text is saved.
    Builder builder(pub, options, services);
    return builder.Assemble();
  } catch (const std::bad_alloc&) {
    services.op.Tell({"Allocating Buffer write - Memory Short!", "ERROR", Icon::Error, Buttons::Ok});
    return std::nullopt;
  }
}

SaveDialogRequest PublicationTemplateSaveRequest(const std::string& publication_path,
                                                 const std::string& folder) {
  SaveDialogRequest request;
  request.folder = folder;
  // Suggests the publication's own file name with the .imp extension.
  request.file_name = WithExtension(NamePart(publication_path), ".imp");
  request.default_extension = ".imp";
  request.filter = "Folvane Files (*.imp)|*.imp|All Files (*.*)|*.*";
  request.confirm_overwrite = true;
  return request;
}

bool BuildPublicationTemplate(Publication& pub, const BuildOptions& options,
                              BuildServices& services) {
  // The text is assembled before the dialog opens, so a refused build never asks for a path.
  const std::optional<std::string> text = AssemblePublicationTemplate(pub, options, services);
  if (!text) return false;
  std::string path;
  // No dialog, a cancel or an empty path returns false with nothing written.
  if (services.save_dialog == nullptr ||
      !services.save_dialog->Ask(PublicationTemplateSaveRequest(pub.PublicationPath,
                                                                services.dialog_folder),
                                 path) ||
      path.empty()) {
    return false;
  }
  // The .imb is written beside the .imp under the same name: a Template named
  // .imb would be overwritten by it.
  if (EqualsIgnoreCase(ExtensionOf(path), ".imb")) {
    services.op.Tell(TemplateSaveError(
        path, "A publication's Template cannot have the extension .imb: the publication file "
              "takes that name."));
    return false;
  }
  if (IsHeld(path)) {
    services.op.Tell(TemplateSaveError(path, SystemErrorText(EACCES)));
    return false;
  }
  std::string error;
  if (!ReplaceFile(path, *text, error)) {
    services.op.Tell(TemplateSaveError(path, error));
    return false;
  }
  // After a successful write, both the settings' source path and the publication's path name the
  // .imp file.
  services.settings.SourcePath = path;
  pub.PublicationPath = path;
  return true;
}

}  // namespace folvane
