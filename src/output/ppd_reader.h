// The printer description (PPD) reader: reads the PPD bound to a destination
// preset, offers its option groups, keeps the operator's choices per preset in the
// selection text, and builds the device snippets that every job for that
// destination carries. This is the logic of the "Printer PPD Setup" window; the
// window itself only shows it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/job_settings.h"
#include "engine/device_snippets.h"

namespace folvane {

/// One "*Keyword: value" line of the PPD (a quoted value may span several lines).
struct PpdEntry {
  std::string Keyword;  ///< after the asterisk up to the colon, e.g. "Resolution 600dpi/600 dpi"
  std::string Value;    ///< quoted: between the quotes, lines joined with CR LF
  int Line = 0;         ///< the line the entry starts on, for messages
};

/// One option group: an "*OpenUI" or "*JCLOpenUI" ... "*CloseUI" block.
struct PpdFeature {
  std::string Name;    ///< the main keyword, e.g. "Resolution", "Duplex", "JCLTonerSave"
  std::string UiText;  ///< the translation; empty for the Graphics groups and untranslated ones
  /// The chosen option. The Graphics groups (Resolution, PageSize, InputSlot): 0
  /// is the item "Folvane Default", k the k-th option. Every other group: the
  /// 0-based option (an untranslated one has no list and keeps its first).
  int Selected = 0;
  int FirstEntry = -1;       ///< entry index of the group's first option; -1 before one
  int OptionCount = 0;
  std::vector<int> Options;  ///< the entry index of every option, in file order
  std::vector<std::string> Items;  ///< the texts of its list (groups with a UiText)
  int Page = -1;             ///< the page its list stands on; -1 for groups without a list

  bool HasList() const { return !UiText.empty(); }
  /// Resolution, PageSize or InputSlot: offered on the Graphics page.
  bool OnGraphicsPage() const {
    return Name == "Resolution" || Name == "PageSize" || Name == "InputSlot";
  }
};

/// A page of option lists: "Device Features", then one per "*OpenGroup".
struct PpdPage {
  std::string Name;
  std::vector<int> Features;  ///< the groups whose lists stand on it, in file order
};

/// A list of the Graphics page: "Folvane Default", then the options of one group.
struct PpdGraphicsList {
  std::vector<std::string> Items;
  int Selected = 0;
};

enum class PpdGraphicsGroup { Resolution, PageSize, InputSlot };
enum class PpdMeasure { Points, Millimetres, Inches };

class PpdReader {
 public:
  static constexpr int kNoPreset = JobSettings::kPresetCount - 1;  ///< no preset button chosen
  /// Lines longer than this are cut there; the rest of the line is not read.
  static constexpr std::size_t kMaxLineLength = 9999;
  /// Guards against files that are no printer description: real PPDs have a few
  /// thousand entries and under a hundred groups.
  static constexpr std::size_t kMaxEntries = 100000;
  static constexpr std::size_t kMaxFeatures = 1000;
  static constexpr std::size_t kMaxFileBytes = 16u << 20;
  static constexpr const char* kDefaultItem = "Folvane Default";
  static constexpr const char* kFeaturesPage = "Device Features";

  using Presets = std::array<DestinationPreset, JobSettings::kPresetCount>;

  /// The reader keeps the PPD texts of `presets` (the settings file's), which must
  /// outlive it.
  explicit PpdReader(Presets& presets);

  /// The preset whose PPD is loaded and edited, 0 to 12.
  int CurrentPreset() const { return current_preset_; }
  void SetCurrentPreset(int preset);

  /// The file box: the PPD that LoadPpd reads.
  std::string FName;

  /// Reads the PPD named in FName (plain or gzip-compressed) with the saved
  /// choices of the current preset and rebuilds everything. A file that cannot be
  /// read leaves an empty parse. False, with `error` naming the file (and the line),
  /// when the file cannot be read or breaks a rule the reader holds to: a
  /// LanguageLevel that is no integer, a quoted value never closed, more entries or
  /// groups than the reader holds. What was read is kept either way.
  bool LoadPpd(std::string& error);
  /// The same over the PPD's bytes; `file_name` is what messages call it.
  bool LoadPpdText(std::string_view bytes, std::string_view file_name, std::string& error);
  /// What the last load passed over: cut lines, groups without "*CloseUI".
  const std::vector<std::string>& Warnings() const { return warnings_; }

  const std::vector<PpdEntry>& Entries() const { return entries_; }
  const std::vector<PpdFeature>& Features() const { return features_; }
  const std::vector<PpdPage>& Pages() const { return pages_; }
  /// The snippets, the Graphics switches and the PPD's LanguageLevel.
  const DeviceSnippets& Snippets() const { return snippets_; }
  int LanguageLevel() const { return snippets_.LanguageLevel; }

  /// Chooses item `item` of the list of group `feature` (a group with a UiText).
  void ChooseOption(int feature, int item);
  const PpdGraphicsList& Graphics(PpdGraphicsGroup group) const;
  /// Chooses an item of a Graphics list (0: "Folvane Default").
  void ChooseGraphics(PpdGraphicsGroup group, int item);
  /// The index of the group named `name`, -1 when the PPD has none.
  int FindFeature(std::string_view name) const;

  /// "Send Crtl D BEFORE each job", "Send Crtl D AFTER each job", "Page Orientation".
  void SetCDbegin(bool on);
  void SetCDend(bool on);
  void SetOrientation(int item);  ///< 0 "Portrait", 1 "Landscape"
  /// The orientation list is shown while a page size other than the default is chosen.
  bool OrientationShown() const;

  void SetMeasure(PpdMeasure measure);
  PpdMeasure Measure() const { return measure_; }
  /// The paper size label, e.g. "210.00 X 297.00 MMs".
  const std::string& PaperSizeLabel() const { return paper_label_; }

  /// Chooses by name, as the command line does: `group` is a group's name (or its
  /// UiText), or one of the switches "CDbegin", "CDend", "Orientation"; `option` an
  /// option keyword or its text, "Folvane Default" (or "default") on the Graphics
  /// page, "on"/"off" for the switches, "Portrait"/"Landscape". Letter case does
  /// not matter. False with `error` listing the choices when nothing matches.
  bool ChooseByName(std::string_view group, std::string_view option, std::string& error);

  /// OK: the current preset takes the NickName, the file and the selection text.
  void StoreIntoCurrentPreset();

  /// The three lists of the debug page: every entry, every group, every snippet.
  std::vector<std::string> DebugEntryLines() const;
  std::vector<std::string> DebugFeatureLines() const;
  std::vector<std::string> DebugSnippetLines() const;

 private:
  class Parser;
  void Clear();
  void ResetSwitches();
  void BuildSnippets(std::string_view file_name, std::string& error);
  void BuildGraphics();
  void RebuildSelections();
  void RefreshPaperLabel();
  const PpdEntry* FirstEntryBeginning(std::string_view prefix) const;
  const PpdEntry* OptionEntry(const PpdFeature& feature, int option) const;
  int GraphicsFeature(PpdGraphicsGroup group) const;
  void Changed();

  Presets& presets_;
  int current_preset_ = kNoPreset;
  std::vector<PpdEntry> entries_;
  std::vector<PpdFeature> features_;
  std::vector<PpdPage> pages_;
  std::array<PpdGraphicsList, 3> graphics_;
  DeviceSnippets snippets_;
  PpdMeasure measure_ = PpdMeasure::Millimetres;
  std::string paper_label_;
  std::vector<std::string> warnings_;
  std::string file_name_;  ///< what messages call the loaded PPD
};

/// The PPD file a preset names: a relative name is taken in the install directory
/// (the shipped settings name the shipped PPD so), a full path as it is.
std::string ResolvePpdPath(const std::string& install_dir, const std::string& file_name);

/// Loads the PPD bound to `preset` with its saved choices, as choosing the preset
/// in job setup does, when the preset records one; `label` then becomes the
/// preset's PPD NickName. A preset without a PPD leaves the label and the loaded
/// PPD as they were. False with `error` when the PPD it names cannot be read.
bool BindPresetPpd(PpdReader& reader, const JobSettings& settings, const std::string& install_dir,
                   int preset, std::string& label, std::string& error);

/// The selection text's numbers ("3,2,0,1,0,1,0"); an empty list when the text is
/// empty or is not such a list.
std::vector<int> ParseSelections(std::string_view text);

/// The texts with "<0A>" turned into a line feed and "<1B>" into an escape byte.
std::string ConvertJclEscapes(std::string_view text);

/// The strict integer conversion of boxes and of the PPD's LanguageLevel: an
/// optional sign and decimal digits, blanks around them allowed. False when the
/// text is no integer or does not fit.
bool StrictInt(std::string_view text, int& value);

/// The message of a text that is no integer: "'TEXT' is not a valid integer value".
std::string NotAnIntegerText(std::string_view text);

}  // namespace folvane
