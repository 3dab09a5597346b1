// The Publication record: a list of page files bound to a list of placeholder
// Templates with a binding method, the capacities of the model and the list lines
// the publication editor shows.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace folvane {

inline constexpr int kMaxPublicationTemplates = 256;
inline constexpr int kMaxPublicationPages = 1000;
/// Placeholder numbers "#1" .. "#4608" are counted.
inline constexpr int kMaxPlaceholder = 4608;
/// Longest directory, name and creep text the .imb format carries.
inline constexpr std::size_t kMaxPublicationText = 255;

/// `BindingMethod` values, the items of the Bind list in this order.
enum BindingMethod : int { kSaddleStitch = 0, kPerfectBind = 1, kCutNStack = 2 };
inline constexpr int kBindingCount = 3;
/// "Saddle Stitch", "Perfect Bind" or "CutNStack"; "" for other values.
const char* BindingName(int binding);

/// The rotation angles of `Rotation` 0..3, degrees.
inline constexpr std::array<int, 4> kRotationAngles = {0, 90, 180, -90};

/// The name of an empty page and of a Template entry that takes one empty page.
inline constexpr const char* kBlankName = "BLANK";

/// One page of the publication; the same record holds the global page properties.
struct PublicationPage {
  bool Custom = false;  ///< its own properties replace the Template's when imposed
  double ScaleX = 0.0;
  double ScaleY = 0.0;
  double Width = 0.0;
  double Depth = 0.0;
  double CropX = 0.0;
  double CropY = 0.0;
  int Rotation = 0;  ///< 0..3, an index into kRotationAngles
  int Reserved = 0;  ///< stored and read back only
  std::string Directory;  ///< folder of the page file, no trailing separator; may be empty
  std::string Name;       ///< file name of the page file, or "BLANK"

  bool operator==(const PublicationPage&) const = default;
};

/// Copies the properties (Custom, the six values and Rotation) of `from`.
void TakeProperties(const PublicationPage& from, PublicationPage& to);

/// One entry of the Template list.
struct PublicationTemplate {
  int PageCount = 0;        ///< publication pages the Template takes; 1 for "BLANK"
  std::string Directory;    ///< folder of the .imp; "" for "BLANK"
  std::string Name;         ///< file name of the .imp, or "BLANK"
  std::string WorkDirectory;  ///< folder of its working copy while a save runs
  std::string WorkName;       ///< file name of that working copy

  bool operator==(const PublicationTemplate&) const = default;
};

/// True for the entry that stands for one empty page.
bool IsBlankEntry(const PublicationTemplate& entry);

struct Publication {
  int BindingMethod = kSaddleStitch;
  PublicationPage GlobalPage;    ///< "Set Globals"; its Custom flag: globals have been set
  bool GlobalPageValid = false;  ///< GlobalPage is the prototype of new pages
  std::vector<PublicationTemplate> Templates;  ///< at most kMaxPublicationTemplates
  std::vector<PublicationPage> Pages;          ///< at most kMaxPublicationPages
  std::string CreepText = "0";  ///< the creep entry as typed, mm
  double TotalCreep = 0.0;      ///< CreepText as a number, refreshed on read and save
  std::string PublicationPath;  ///< its .imp when saved, or the .imb opened; "" when new
  std::string FileDirectory;    ///< the folder last browsed or read
  bool Modified = false;

  int TemplateCount() const { return static_cast<int>(Templates.size()); }
  int PageCount() const { return static_cast<int>(Pages.size()); }
  bool operator==(const Publication&) const = default;
};

/// The sum of the Templates' page counts.
int TemplatePageTotal(const Publication& pub);

/// "%5u: %s  Pages: %d" with the position from 1.
std::string TemplateListLine(int index, const PublicationTemplate& entry);
/// "%5u: %s" with the position from 1.
std::string PageListLine(int index, const PublicationPage& page);

/// A directory and a name as one path: the name alone when the directory is empty.
std::string JoinFolder(const std::string& directory, const std::string& name);

}  // namespace folvane
