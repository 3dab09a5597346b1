/*
 * Reads a printer description file, gzipped or plain, into keyword/value entries, option groups
 * (features) and the pages that hold them, then derives DeviceSnippets from them. LoadPpd reads
 * the file; LoadPpdText copies the current preset's Selections, clears, runs Parser over the
 * lines, then calls BuildSnippets. The Selections text holds the feature count, each feature's
 * Selected value, then CDbegin, CDend and Orientation. Parser restores choices from it when the
 * NickName matches the preset's, and Changed rebuilds it after each choice. In the Resolution,
 * PageSize and InputSlot lists item 0 is a default item, so Selected there is the option index
 * plus one.
 */
#include "output/ppd_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <climits>

#include "core/paths.h"
#include "core/text.h"

namespace folvane {
namespace {

// substr clamps to the text, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  return ToUpper(text).find(ToUpper(part)) != std::string::npos;
}

/// The text of an option keyword shown in lists: after the "/", or after the
/// first blank when there is no translation.
std::string OptionText(std::string_view keyword) {
  std::size_t at = keyword.find('/');
  if (at == std::string_view::npos) at = keyword.find(' ');
  return at == std::string_view::npos ? std::string() : std::string(keyword.substr(at + 1));
}

/// The option keyword itself: between the main keyword's blank and the "/".
std::string_view OptionKeyword(std::string_view keyword) {
  const std::size_t blank = keyword.find(' ');
  if (blank == std::string_view::npos) return {};
  std::string_view rest = keyword.substr(blank + 1);
  return rest.substr(0, rest.find('/'));
}

std::string Located(std::string_view file, int line, const std::string& text) {
  return Format("%.*s:%d: %s", static_cast<int>(file.size()), file.data(), line, text.c_str());
}

/// Reads at most PpdReader::kMaxFileBytes of the file, inflating a gzip file.
bool ReadPpdFile(const std::string& path, std::string& bytes, std::string& error) {
  // Folders and anything fstat does not report as a regular file are refused before zlib sees
  // them.
  if (IsDirectory(path)) {
    error = path + ": is a folder, not a printer description";
    return false;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = path + ": " + SystemErrorText(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + ": not a plain file";
    return false;
  }
  // From here gz owns the descriptor, and gzclose closes it; only the failure branch just below
  // closes it by hand.
  gzFile gz = ::gzdopen(fd, "rb");  // reads plain files as they are
  if (!gz) {
    ::close(fd);
    error = path + ": " + SystemErrorText(ENOMEM);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const int n = ::gzread(gz, buffer, sizeof buffer);
    if (n < 0) {
      int code = 0;
      const char* text = ::gzerror(gz, &code);
      error = path + ": " + (code == Z_ERRNO ? SystemErrorText(errno) : std::string(text));
      ok = false;
      break;
    }
    if (n == 0) break;
    // The limit is checked before appending, so `bytes` never grows past kMaxFileBytes. On any
    // failure `bytes` may still hold a partial read.
    if (bytes.size() + static_cast<std::size_t>(n) > PpdReader::kMaxFileBytes) {
      error = Format("%s: larger than %zu MiB; a printer description is far smaller", path.c_str(),
                     PpdReader::kMaxFileBytes >> 20);
      ok = false;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::gzclose(gz);
  return ok;
}

}  // namespace

// --- Parsing ----------------------------------------------------------------------

/// One pass over the PPD's lines, filling the reader's entries, groups and pages.
class PpdReader::Parser {
 public:
  Parser(PpdReader& reader, std::string_view file) : r_(reader), file_(file) {
    // saved_ is parsed once, from the Selections that LoadPpdText has just copied from the preset;
    // text that fails to parse gives an empty vector.
    saved_ = ParseSelections(r_.snippets_.Selections);
  }

  /// False with `error` on the first rule broken; what was read stays.
  bool Run(std::string_view bytes, std::string& error) {
    std::size_t pos = 0;
    int number = 0;
    while (pos < bytes.size()) {
      // CR, LF and CR LF each end a line. `number` counts empty lines too, so warnings and errors
      // cite lines as a text editor numbers them.
      std::size_t end = pos;
      while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
      ++number;
      std::string_view line = bytes.substr(pos, end - pos);
      pos = end + 1;
      // A CR LF pair ends one line (the empty line between them is skipped anyway).
      if (end < bytes.size() && bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
      if (line.empty()) continue;
      if (line.size() > kMaxLineLength) {
        r_.warnings_.push_back(Located(file_, number,
                                       Format("a line of %zu characters is cut at %zu", line.size(),
                                              kMaxLineLength)));
        // A quote in the part cut off still ends the value, so the lines after
        // it are read as they are.
        const bool quote_cut = line.find('"', kMaxLineLength) != std::string_view::npos;
        // The cut text is kept in the member cut_ because `line` is only a view and must point at
        // storage that outlives this loop step.
        cut_.assign(line.substr(0, kMaxLineLength));
        if (quote_cut) cut_ += '"';
        line = cut_;
      }
      if (!Line(line, number, error)) return false;
    }
    // Reaching the end inside a quoted value is an error that cites the line where the value
    // began. A group still open at the end is closed with a warning instead.
    if (in_quote_) {
      error = Located(file_, quote_line_,
                      "the quoted value of *" + keyword_ + " has no closing quote");
      return false;
    }
    if (in_group_) {
      MissingClose(number);
      CloseGroup();
    }
    return true;
  }

 private:
  bool Line(std::string_view line, int number, std::string& error) {
    if (in_quote_) {
      // Each continuation line joins the value after a CR LF. Text after the closing quote on its
      // line is dropped.
      value_ += "\r\n";
      const std::size_t quote = line.find('"');
      if (quote == std::string_view::npos) {
        value_.append(line);
        return true;
      }
      value_.append(line.substr(0, quote));
      in_quote_ = false;
      return Store(error);
    }
    if (line.front() != '*' || StartsWith(line, "*%")) return true;

    // The text between "*" and the first blank: "*OpenUI *Duplex/Duplex: PickOne" gives "OpenUI",
    // "*CloseUI: *Duplex" gives "CloseUI:". With no blank, find returns npos and substr takes the
    // rest of the line.
    const std::string_view main = line.substr(1, line.find(' ') - 1);
    if (main == "CloseUI:" || main == "JCLCloseUI:") {
      if (in_group_) CloseGroup();
    } else if (main == "OpenUI" || main == "JCLOpenUI") {
      if (in_group_) {
        MissingClose(number);
        CloseGroup();
      }
      // The limit is checked before the feature is added, so features_ never exceeds kMaxFeatures.
      if (r_.features_.size() >= kMaxFeatures) {
        error = Located(file_, number,
                        Format("more than %zu option groups; the reader holds no more", kMaxFeatures));
        return false;
      }
      AddFeature(line);
      in_group_ = true;
      group_line_ = number;
    } else if (main == "OpenGroup:") {
      // Features opened after this line go onto the new page. The line still falls through and is
      // stored as an ordinary entry.
      AddPage(line);
    }

    const std::size_t colon = line.find(':');
    // "*Duplex None/Off: \"...\"" gives "Duplex None/Off"; without a colon the whole line after
    // "*" is the keyword.
    keyword_ = std::string(colon == std::string_view::npos ? line.substr(1) : line.substr(1, colon - 1));
    if (keyword_ == "End" || StartsWith(keyword_, "OpenUI") || StartsWith(keyword_, "JCLOpenUI") ||
        StartsWith(keyword_, "CloseUI") || StartsWith(keyword_, "JCLCloseUI") ||
        StartsWith(keyword_, "OrderDependency"))
      return true;
    // AddOption runs before Store, and no other entry can be pushed before the option's own value
    // is stored. So the index AddOption records, entries_.size(), is the index this entry is about
    // to get.
    if (in_group_ && !StartsWith(keyword_, "Default") && !StartsWith(keyword_, "?") &&
        IsOptionOfGroup())
      AddOption();

    value_.clear();
    if (colon != std::string_view::npos) {
      std::size_t start = colon + 1;
      while (start < line.size() && static_cast<unsigned char>(line[start]) <= ' ') ++start;
      // A quote opens a value that may run over several lines; a second quote on the same line
      // closes it at once. `*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"` stores the
      // text between the quotes.
      if (start < line.size() && line[start] == '"') {
        ++start;
        in_quote_ = true;
      }
      const std::size_t quote = line.find('"', start);
      if (quote != std::string_view::npos) in_quote_ = false;
      value_ = std::string(line.substr(start, quote == std::string_view::npos ? quote : quote - start));
    }
    if (in_quote_) {
      quote_line_ = number;
      return true;
    }
    // Set for single-line values as well, so every entry carries the number of the line it began
    // on.
    quote_line_ = number;
    return Store(error);
  }

  bool Store(std::string& error) {
    if (r_.entries_.size() >= kMaxEntries) {
      error = Located(file_, quote_line_,
                      Format("more than %zu entries; the reader holds no more", kMaxEntries));
      return false;
    }
    // Groups closed before the NickName line are never restored, because nick_matches_ starts
    // false.
    if (keyword_ == "NickName") {
      r_.snippets_.NickName = value_;
      nick_matches_ = value_ == r_.presets_[r_.current_preset_].PpdNickName;
      // Saved choices belong to one model: another PPD starts from its defaults.
      if (!nick_matches_) r_.snippets_.Selections.clear();
    }
    // `*DefaultDuplex: None` inside the Duplex group gives "None", which AddOption uses to
    // preselect the matching option.
    if (in_group_ && StartsWith(keyword_, "Default")) default_option_ = value_;
    r_.entries_.push_back({keyword_, std::move(value_), quote_line_});
    value_.clear();
    return true;
  }

  void AddFeature(std::string_view line) {
    PpdFeature feature;
    // In "*OpenUI *Duplex/Double-sided: PickOne" the name starts after the second asterisk, giving
    // Name "Duplex" and UiText "Double-sided".
    const std::size_t slash = line.find('/', 1);
    std::size_t star = line.find('*', 1);
    // A line without a second asterisk names its group after the first blank.
    std::size_t name_start = star != std::string_view::npos ? star + 1 : line.find(' ') + 1;
    // Without a second asterisk or a blank, find gives npos and npos + 1 wraps to 0. The name then
    // starts at the end of the line and is empty.
    if (name_start == 0 || name_start > line.size()) name_start = line.size();
    // Groups with no "/" after the name, and the PageSize, PageRegion, Resolution and InputSlot
    // groups, get only a Name, with no UiText, page or place on a page. Only Resolution, PageSize
    // and InputSlot are ever looked up as graphics lists.
    const bool graphics = slash == std::string_view::npos || slash < name_start ||
                          ContainsIgnoreCase(line, "*PageSize/") ||
                          ContainsIgnoreCase(line, "*PageRegion/") ||
                          ContainsIgnoreCase(line, "*Resolution/") ||
                          ContainsIgnoreCase(line, "*InputSlot/");
    const std::string_view rest = line.substr(name_start);
    if (graphics) {
      feature.Name = std::string(rest.substr(0, rest.find_first_of("/:")));
    } else {
      feature.Name = std::string(line.substr(name_start, slash - name_start));
      const std::size_t colon = line.find(':', slash);
      feature.UiText = std::string(
          line.substr(slash + 1, colon == std::string_view::npos ? colon : colon - slash - 1));
      feature.Page = page_;
      r_.pages_[static_cast<std::size_t>(page_)].Features.push_back(
          static_cast<int>(r_.features_.size()));
    }
    // Cleared so that one group's default cannot preselect an option of the next group.
    default_option_.clear();
    r_.features_.push_back(std::move(feature));
  }

  void AddPage(std::string_view line) {
    // "*OpenGroup: General/General Options" gives "General Options"; without a slash the text
    // after the first blank is used. Page 0 comes from Clear.
    std::size_t at = line.find('/');
    if (at == std::string_view::npos) at = line.find(' ');
    r_.pages_.push_back(
        {at == std::string_view::npos ? std::string() : std::string(line.substr(at + 1)), {}});
    page_ = static_cast<int>(r_.pages_.size()) - 1;
  }

  /// An option line names its group's keyword: "*Duplex None/Off" in the group
  /// Duplex. Other lines inside a group ("*de.Translation Duplex/...", "*de.Duplex
  /// None/...") translate it and are no options of their own.
  bool IsOptionOfGroup() const {
    const std::string& name = r_.features_.back().Name;
    return keyword_.size() > name.size() && keyword_.compare(0, name.size(), name) == 0 &&
           keyword_[name.size()] == ' ';
  }

  void AddOption() {
    PpdFeature& feature = r_.features_.back();
    const int index = static_cast<int>(r_.entries_.size());
    if (feature.HasList()) {
      feature.Items.push_back(OptionText(keyword_));
      // Any option whose keyword contains the default text becomes Selected. When several do, the
      // last one read stays selected.
      if (!default_option_.empty() && keyword_.find(default_option_) != std::string::npos)
        feature.Selected = static_cast<int>(feature.Items.size()) - 1;
    }
    // FirstEntry is the entries_ index of the group's first option.
    if (feature.FirstEntry < 0) feature.FirstEntry = index;
    feature.Options.push_back(index);
    ++feature.OptionCount;
  }

  void CloseGroup() {
    in_group_ = false;
    if (!nick_matches_) return;
    const std::size_t group = r_.features_.size() - 1;
    // saved_ holds the feature count, then one choice per feature, then the three switches. Group
    // g is restored from saved_[g + 1], and only when g is below that count, so the switch values
    // are never read as choices.
    if (saved_.empty() || group + 1 >= saved_.size() || static_cast<int>(group) >= saved_[0])
      return;
    PpdFeature& feature = r_.features_.back();
    const int choice = saved_[group + 1];
    // The Graphics lists have the default item before the options.
    const int last = feature.OnGraphicsPage() ? feature.OptionCount : feature.OptionCount - 1;
    if (choice >= 0 && choice <= last) feature.Selected = choice;
  }

  void MissingClose(int number) {
    r_.warnings_.push_back(Located(file_, group_line_,
                                   "*OpenUI *" + r_.features_.back().Name +
                                       " has no *CloseUI; the group ends at line " +
                                       std::to_string(number)));
  }

  PpdReader& r_;
  std::string_view file_;
  // The preset's choices, parsed once at construction; CloseGroup reads them.
  std::vector<int> saved_;
  bool in_group_ = false;
  bool in_quote_ = false;
  // Becomes true only when a NickName value equals the preset's PpdNickName.
  bool nick_matches_ = false;
  std::string keyword_;
  std::string value_;
  std::string default_option_;
  std::string cut_;  ///< a line cut to its length limit
  // The pages_ index that new features are added to; 0 until the first OpenGroup.
  int page_ = 0;
  // The line where the current value began, used for the entry's Line and for errors.
  int quote_line_ = 0;
  int group_line_ = 0;
};

// --- The reader -------------------------------------------------------------------

PpdReader::PpdReader(Presets& presets) : presets_(presets) { Clear(); }

void PpdReader::SetCurrentPreset(int preset) {
  // An index outside the presets is ignored and the previous preset stays current.
  if (preset >= 0 && preset < JobSettings::kPresetCount) current_preset_ = preset;
}

void PpdReader::ResetSwitches() {
  // Every PPD starts from the switches' defaults; saved choices then restore them.
  const DeviceSnippets defaults;
  snippets_.CDbegin = defaults.CDbegin;
  snippets_.CDend = defaults.CDend;
  snippets_.Orientation = defaults.Orientation;
}

void PpdReader::Clear() {
  entries_.clear();
  features_.clear();
  // Page 0 always exists, so a feature read before any OpenGroup has a page to go on.
  pages_.assign(1, PpdPage{kFeaturesPage, {}});
  warnings_.clear();
}

bool PpdReader::LoadPpd(std::string& error) {
  std::string bytes;
  std::string read_error;
  // Even on a read failure, the previous PPD's entries are cleared and the snippets are rebuilt
  // from nothing, so nothing of the old printer remains. The read error is returned.
  if (!ReadPpdFile(FName, bytes, read_error)) {
    // An empty parse: the snippets built from entries are empty.
    snippets_.Selections = presets_[current_preset_].PpdSelections;
    ResetSwitches();
    Clear();
    file_name_ = FName;
    std::string ignored;
    BuildSnippets(FName, ignored);
    error = read_error;
    return false;
  }
  return LoadPpdText(bytes, FName, error);
}

bool PpdReader::LoadPpdText(std::string_view bytes, std::string_view file_name,
                            std::string& error) {
  // Selections must be copied before the Parser is built, because its constructor parses them.
  snippets_.Selections = presets_[current_preset_].PpdSelections;
  ResetSwitches();
  Clear();
  file_name_ = std::string(file_name);
  error.clear();
  Parser parser(*this, file_name);
  const bool parsed = parser.Run(bytes, error);
  std::string build_error;
  BuildSnippets(file_name, build_error);
  // A parse error takes precedence; a build error, such as a bad LanguageLevel, is reported only
  // when parsing succeeded. The snippets are built from what was read either way.
  if (parsed && !build_error.empty()) error = build_error;
  return error.empty();
}

const PpdEntry* PpdReader::FirstEntryBeginning(std::string_view prefix) const {
  for (const PpdEntry& entry : entries_)
    if (StartsWith(entry.Keyword, prefix)) return &entry;
  return nullptr;
}

const PpdEntry* PpdReader::OptionEntry(const PpdFeature& feature, int option) const {
  // A negative index (Selected - 1 for a graphics default item) or one past the options gives
  // null, which the callers treat as "no snippet".
  if (option < 0 || option >= static_cast<int>(feature.Options.size())) return nullptr;
  const int index = feature.Options[static_cast<std::size_t>(option)];
  return index < static_cast<int>(entries_.size()) ? &entries_[static_cast<std::size_t>(index)]
                                                   : nullptr;
}

int PpdReader::FindFeature(std::string_view name) const {
  for (std::size_t i = 0; i < features_.size(); ++i)
    if (features_[i].Name == name) return static_cast<int>(i);
  return -1;
}

int PpdReader::GraphicsFeature(PpdGraphicsGroup group) const {
  static constexpr const char* kNames[] = {"Resolution", "PageSize", "InputSlot"};
  // kNames is indexed by the group's value, so its order must match PpdGraphicsGroup, as the
  // snippet array in BuildGraphics also assumes.
  return FindFeature(kNames[static_cast<int>(group)]);
}

void PpdReader::BuildSnippets(std::string_view file_name, std::string& error) {
  auto value_of = [&](std::string_view prefix) {
    const PpdEntry* entry = FirstEntryBeginning(prefix);
    return entry ? entry->Value : std::string();
  };
  // 1.
  snippets_.MirrorOn = value_of("MirrorPrint True");
  snippets_.MirrorOff = value_of("MirrorPrint False");
  snippets_.NegativeOn = value_of("NegativePrint True");
  snippets_.NegativeOff = value_of("NegativePrint False");
  snippets_.CustomPage = value_of("CustomPageSize True");
  snippets_.A4Page = value_of("PageSize A4");
  snippets_.A3Page = value_of("PageSize A3");

  // 2.
  snippets_.LanguageLevel = 1;
  // Only the first LanguageLevel entry counts. When it is not an integer, the level stays 1 and
  // the error cites that entry's line.
  for (const PpdEntry& entry : entries_) {
    if (entry.Keyword != "LanguageLevel") continue;
    int level = 1;
    if (StrictInt(entry.Value, level)) {
      snippets_.LanguageLevel = level;
    } else {
      error = Located(file_name, entry.Line, "LanguageLevel: " + NotAnIntegerText(entry.Value));
    }
    break;
  }

  // 3.
  snippets_.TargetDevice.clear();
  // TargetDevice is the Product value, followed by the first PSVersion value after a blank.
  for (const PpdEntry& entry : entries_) {
    if (entry.Keyword != "Product") continue;
    snippets_.TargetDevice = entry.Value;
    for (const PpdEntry& version : entries_)
      if (version.Keyword == "PSVersion") {
        snippets_.TargetDevice += " " + version.Value;
        break;
      }
    break;
  }

  // 4.
  snippets_.Features.clear();
  // Each list feature whose name does not begin with "JCL" and has an option selected is emitted
  // as a feature block. Its keyword is cut before "/", so "Duplex DuplexNoTumble/Long Edge" is
  // emitted as "*Duplex DuplexNoTumble".
  for (const PpdFeature& feature : features_) {
    if (!feature.HasList() || StartsWith(feature.Name, "JCL")) continue;
    const PpdEntry* option = OptionEntry(feature, feature.Selected);
    if (!option) continue;
    snippets_.Features += "[{\r\n%%BeginFeature: *";
    snippets_.Features += option->Keyword.substr(0, option->Keyword.find('/'));
    snippets_.Features += "\r\n" + option->Value + "\r\n%%EndFeature\r\n}stopped cleartomark\r\n";
  }

  // 5.
  snippets_.JclBegin.clear();
  snippets_.JclEnd.clear();
  // JCL text is built only when the PPD has JCLBegin: its value, each JCL group's selected option
  // value, then JCLToPSInterpreter.
  if (FirstEntryBeginning("JCLBegin")) {
    std::string begin = value_of("JCLBegin");
    for (const PpdFeature& feature : features_) {
      if (!StartsWith(feature.Name, "JCL")) continue;
      if (const PpdEntry* option = OptionEntry(feature, feature.Selected)) begin += option->Value;
    }
    begin += value_of("JCLToPSInterpreter");
    snippets_.JclBegin = ConvertJclEscapes(begin);
    snippets_.JclEnd = ConvertJclEscapes(value_of("JCLEnd"));
  }

  // 6 and 7.
  BuildGraphics();
  // The switches are the last three numbers. With fewer than three, as after a NickName mismatch
  // cleared Selections, the ResetSwitches defaults stay.
  const std::vector<int> numbers = ParseSelections(snippets_.Selections);
  if (numbers.size() >= 3) {
    snippets_.CDbegin = numbers[numbers.size() - 3] != 0;
    snippets_.CDend = numbers[numbers.size() - 2] != 0;
    snippets_.Orientation = numbers.back() == 1 ? 1 : 0;
  }
  RefreshPaperLabel();
}

void PpdReader::BuildGraphics() {
  std::string* snippets[] = {&snippets_.Resolution, &snippets_.PageSize, &snippets_.InputSlot};
  for (int g = 0; g < 3; ++g) {
    PpdGraphicsList& list = graphics_[static_cast<std::size_t>(g)];
    // Item 0 is the default item; option k follows as item k + 1, which is why the snippet uses
    // Selected - 1. A missing feature leaves only the default item and an empty snippet.
    list.Items.assign(1, kDefaultItem);
    list.Selected = 0;
    snippets[g]->clear();
    const int index = GraphicsFeature(static_cast<PpdGraphicsGroup>(g));
    if (index < 0) continue;
    const PpdFeature& feature = features_[static_cast<std::size_t>(index)];
    for (const int entry : feature.Options)
      list.Items.push_back(entry < static_cast<int>(entries_.size())
                               ? OptionText(entries_[static_cast<std::size_t>(entry)].Keyword)
                               : std::string());
    list.Selected = feature.Selected;
    if (const PpdEntry* option = OptionEntry(feature, feature.Selected - 1))
      *snippets[g] = option->Value;
  }
}

void PpdReader::RefreshPaperLabel() {
  const int index = GraphicsFeature(PpdGraphicsGroup::PageSize);
  const PpdEntry* first = FirstEntryBeginning("PaperDimension");
  // Without any PaperDimension entry, paper_label_ keeps whatever it held before.
  if (!first) return;
  // The dimension of the chosen page size, found by its option keyword; the
  // default item shows the PPD's own default size.
  std::string name;
  // The chosen page size's option keyword names the dimension to look for. With the default item
  // chosen, DefaultPageSize or DefaultPaperDimension supplies it.
  if (index >= 0) {
    const PpdFeature& feature = features_[static_cast<std::size_t>(index)];
    if (feature.Selected > 0) {
      if (const PpdEntry* option = OptionEntry(feature, feature.Selected - 1))
        name = std::string(OptionKeyword(option->Keyword));
    }
  }
  if (name.empty()) {
    for (const PpdEntry& entry : entries_)
      if (entry.Keyword == "DefaultPageSize" || entry.Keyword == "DefaultPaperDimension") {
        name = entry.Value;
        break;
      }
  }
  const PpdEntry* dimension = nullptr;
  for (const PpdEntry& entry : entries_) {
    if (StartsWith(entry.Keyword, "PaperDimension") && !name.empty() &&
        OptionKeyword(entry.Keyword) == name) {
      dimension = &entry;
      break;
    }
  }
  // Without a dimension of that name, the k-th PaperDimension entry stands for the
  // k-th page size.
  if (!dimension && index >= 0 && features_[static_cast<std::size_t>(index)].Selected > 0) {
    // The pointer difference is the index of the first PaperDimension entry. With Selected 2 the
    // entry one after it is used, and only when it is also a PaperDimension.
    const std::size_t at = static_cast<std::size_t>(first - entries_.data()) +
                           static_cast<std::size_t>(features_[static_cast<std::size_t>(index)].Selected) - 1;
    if (at < entries_.size() && StartsWith(entries_[at].Keyword, "PaperDimension"))
      dimension = &entries_[at];
  }
  if (!dimension) return;
  const std::string& value = dimension->Value;
  const std::size_t blank = value.find(' ');
  const double width = ToReal(value);
  // A value of "595 842" gives width 595 and height 842; with no blank, the height is 0.
  const double height = blank == std::string::npos ? 0.0 : ToReal(value.substr(blank + 1));
  static constexpr double kFactor[] = {1.0, 0.3527777, 0.0138888};
  static constexpr const char* kUnit[] = {"Pts", "MMs", "Ins"};
  // measure_ indexes both tables, so it picks factor and unit together. In MMs, 595 x 842 points
  // gives "209.90 X 297.04 MMs".
  const int m = static_cast<int>(measure_);
  paper_label_ = Format("%4.2f X %4.2f %s", width * kFactor[m], height * kFactor[m], kUnit[m]);
}

void PpdReader::RebuildSelections() {
  // Three features selected 2, 0 and 1, with CDbegin on, CDend off and Portrait, give
  // "3,2,0,1,1,0,0".
  std::string text = std::to_string(features_.size());
  for (const PpdFeature& feature : features_) text += "," + std::to_string(feature.Selected);
  text += Format(",%d,%d,%d", snippets_.CDbegin ? 1 : 0, snippets_.CDend ? 1 : 0,
                 snippets_.Orientation);
  snippets_.Selections = std::move(text);
}

void PpdReader::Changed() {
  // Selections must be rebuilt first, because BuildSnippets reads the switches back from it and
  // would otherwise undo a switch just set.
  RebuildSelections();
  std::string ignored;  // a bad LanguageLevel was told when the PPD was loaded
  BuildSnippets(file_name_, ignored);
}

void PpdReader::ChooseOption(int feature, int item) {
  if (feature < 0 || feature >= static_cast<int>(features_.size())) return;
  PpdFeature& f = features_[static_cast<std::size_t>(feature)];
  // Only list features are chosen here, with items 0 to OptionCount - 1; graphics groups go
  // through ChooseGraphics.
  if (!f.HasList() || item < 0 || item >= f.OptionCount) return;
  f.Selected = item;
  Changed();
}

const PpdGraphicsList& PpdReader::Graphics(PpdGraphicsGroup group) const {
  return graphics_[static_cast<std::size_t>(group)];
}

void PpdReader::ChooseGraphics(PpdGraphicsGroup group, int item) {
  const int index = GraphicsFeature(group);
  if (index < 0) return;
  PpdFeature& feature = features_[static_cast<std::size_t>(index)];
  // The upper bound includes OptionCount because item 0 is the default item, which shifts every
  // option up by one.
  if (item < 0 || item > feature.OptionCount) return;
  feature.Selected = item;
  Changed();
}

void PpdReader::SetCDbegin(bool on) {
  snippets_.CDbegin = on;
  Changed();
}

void PpdReader::SetCDend(bool on) {
  snippets_.CDend = on;
  Changed();
}

void PpdReader::SetOrientation(int item) {
  // Any value other than 1 becomes 0.
  snippets_.Orientation = item == 1 ? 1 : 0;
  Changed();
}

bool PpdReader::OrientationShown() const {
  // True only when a page size other than the default item is chosen.
  return Graphics(PpdGraphicsGroup::PageSize).Selected != 0;
}

void PpdReader::SetMeasure(PpdMeasure measure) {
  measure_ = measure;
  // Only the label is recomputed; the snippets do not depend on the unit.
  RefreshPaperLabel();
}

bool PpdReader::ChooseByName(std::string_view group, std::string_view option,
                             std::string& error) {
  // Group and option names are compared without regard to case. The switches and Orientation are
  // handled before any feature is looked up, so a feature with one of those names cannot be chosen
  // by name.
  auto is = [](std::string_view a, std::string_view b) { return EqualsIgnoreCase(a, b); };
  auto switch_value = [&](int& value) {
    if (is(option, "on") || is(option, "1") || is(option, "yes") || is(option, "true")) {
      value = 1;
      return true;
    }
    if (is(option, "off") || is(option, "0") || is(option, "no") || is(option, "false")) {
      value = 0;
      return true;
    }
    error = Format("%.*s takes on or off", static_cast<int>(group.size()), group.data());
    return false;
  };
  int value = 0;
  if (is(group, "CDbegin") || is(group, "CDend")) {
    if (!switch_value(value)) return false;
    if (is(group, "CDbegin")) {
      SetCDbegin(value != 0);
    } else {
      SetCDend(value != 0);
    }
    return true;
  }
  if (is(group, "Orientation")) {
    if (!is(option, "Portrait") && !is(option, "Landscape")) {
      error = "Orientation takes Portrait or Landscape";
      return false;
    }
    SetOrientation(is(option, "Landscape") ? 1 : 0);
    return true;
  }
  int index = -1;
  // The first feature whose Name or UiText matches wins.
  for (std::size_t i = 0; i < features_.size() && index < 0; ++i)
    if (is(features_[i].Name, group) || (!features_[i].UiText.empty() && is(features_[i].UiText, group)))
      index = static_cast<int>(i);
  if (index < 0) {
    error = Format("the PPD has no option group \"%.*s\"; it has:", static_cast<int>(group.size()),
                   group.data());
    for (const PpdFeature& f : features_) error += " " + f.Name;
    return false;
  }
  const PpdFeature& feature = features_[static_cast<std::size_t>(index)];
  const int graphics = [&] {
    for (int g = 0; g < 3; ++g)
      if (GraphicsFeature(static_cast<PpdGraphicsGroup>(g)) == index) return g;
    return -1;
  }();
  if (!feature.HasList() && graphics < 0) {
    error = "the option group " + feature.Name + " has no list to choose from";
    return false;
  }
  int chosen = -1;
  // In a graphics list, "default" or the default item's text selects item 0, and option k becomes
  // item k + 1. With options Letter and A4, PageSize "A4" gives item 2.
  if (graphics >= 0 && (is(option, kDefaultItem) || is(option, "default"))) chosen = 0;
  for (int k = 0; k < feature.OptionCount && chosen < 0; ++k) {
    const PpdEntry* entry = OptionEntry(feature, k);
    if (entry && (is(OptionKeyword(entry->Keyword), option) || is(OptionText(entry->Keyword), option)))
      chosen = graphics >= 0 ? k + 1 : k;
  }
  if (chosen < 0) {
    error = Format("%s has no option \"%.*s\"; it has:", feature.Name.c_str(),
                   static_cast<int>(option.size()), option.data());
    if (graphics >= 0) error += Format(" \"%s\"", kDefaultItem);
    for (int k = 0; k < feature.OptionCount; ++k)
      if (const PpdEntry* entry = OptionEntry(feature, k))
        error += " " + std::string(OptionKeyword(entry->Keyword));
    return false;
  }
  if (graphics >= 0) {
    ChooseGraphics(static_cast<PpdGraphicsGroup>(graphics), chosen);
  } else {
    ChooseOption(index, chosen);
  }
  return true;
}

void PpdReader::StoreIntoCurrentPreset() {
  // Writes the NickName, file name and Selections into the preset, so the next LoadPpdText of the
  // same model restores these choices.
  DestinationPreset& preset = presets_[current_preset_];
  preset.PpdNickName = snippets_.NickName;
  preset.PpdFileName = FName;
  preset.PpdSelections = snippets_.Selections;
}

std::vector<std::string> PpdReader::DebugEntryLines() const {
  std::vector<std::string> lines;
  lines.reserve(entries_.size());
  // The index shown is the one that features' Options and FirstEntry refer to.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    lines.push_back(std::to_string(i) + " - " + entries_[i].Keyword + " = " + entries_[i].Value);
  return lines;
}

std::vector<std::string> PpdReader::DebugFeatureLines() const {
  std::vector<std::string> lines;
  for (const PpdFeature& f : features_)
    lines.push_back(Format("%s, %s, %d, %d, %d", f.Name.c_str(), f.UiText.c_str(), f.FirstEntry,
                           f.OptionCount, f.Selected));
  return lines;
}

std::vector<std::string> PpdReader::DebugSnippetLines() const {
  const DeviceSnippets& s = snippets_;
  return {"Language Level: " + std::to_string(s.LanguageLevel),
          "MirrorPrint True: " + s.MirrorOn,
          "MirrorPrint False: " + s.MirrorOff,
          "NegativePrint True: " + s.NegativeOn,
          "NegativePrint False: " + s.NegativeOff,
          "Custom Page: " + s.CustomPage,
          "JCLbegin: " + s.JclBegin,
          "JCLend: " + s.JclEnd,
          "A4 page: " + s.A4Page,
          "A3 page: " + s.A3Page,
          "Features: " + s.Features,
          "Resolution: " + s.Resolution,
          "PageSize: " + s.PageSize,
          "InputSlot: " + s.InputSlot,
          "NickName: " + s.NickName,
          "FileName: " + FName,
          "Selections: " + s.Selections};
}

// --- Helpers ----------------------------------------------------------------------

std::string ResolvePpdPath(const std::string& install_dir, const std::string& file_name) {
  // Empty and absolute names are returned unchanged; "x.ppd" under "/opt/f" gives "/opt/f/x.ppd".
  if (file_name.empty() || file_name.front() == '/' || install_dir.empty()) return file_name;
  return install_dir + "/" + file_name;
}

bool BindPresetPpd(PpdReader& reader, const JobSettings& settings, const std::string& install_dir,
                   int preset, std::string& label, std::string& error) {
  reader.SetCurrentPreset(preset);
  // The preset is read back through CurrentPreset, so an out-of-range `preset` falls back to the
  // reader's previous preset.
  const DestinationPreset& p = settings.DestinationPresets[static_cast<std::size_t>(reader.CurrentPreset())];
  // A preset without a PPD succeeds without loading anything and leaves `label` untouched.
  if (p.PpdNickName.empty()) return true;
  label = p.PpdNickName;
  reader.FName = ResolvePpdPath(install_dir, p.PpdFileName);
  return reader.LoadPpd(error);
}

std::vector<int> ParseSelections(std::string_view text) {
  std::vector<int> numbers;
  if (text.empty()) return numbers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    int value = 0;
    // One bad field discards every number: "3,,1" gives an empty vector, while "3, 1" parses
    // because StrictInt trims blanks.
    if (!StrictInt(text.substr(start, comma == std::string_view::npos ? comma : comma - start),
                   value))
      return {};
    numbers.push_back(value);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return numbers;
}

std::string ConvertJclEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the exact uppercase forms "<0A>" and "<1B>" are replaced, by LF and ESC; "<1B>%-12345X"
    // gives ESC followed by "%-12345X". Anything else is copied as it stands.
    const std::string_view rest = text.substr(i, 4);
    if (rest == "<0A>") {
      out += '\n';
      i += 3;
    } else if (rest == "<1B>") {
      out += '\x1b';
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool StrictInt(std::string_view text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t end = text.size();
  while (end > i && text[end - 1] == ' ') --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == end) return false;
  long long number = 0;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    number = number * 10 + (text[i] - '0');
    // Stopping just past INT_MAX keeps a long digit string from overflowing. Allowing INT_MAX + 1
    // lets "-2147483648" through, while "2147483648" is refused by the check below.
    if (number > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) number = -number;
  if (number > INT_MAX || number < INT_MIN) return false;
  value = static_cast<int>(number);
  return true;
}

std::string NotAnIntegerText(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid integer value";
}

}  // namespace folvane
