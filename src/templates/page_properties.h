// The page properties dialog's logic: the values of one page position (scales,
// size, crops, rotation, name and "Keep Custom") in boxes that the operator edits
// while the dialog stays open beside its owner, Browse for the page file, and
// Centre on the file's bounding box. Every change is told to the owner at once
// as a notice with a code and the position's index; the owner (the Template
// editor, or the Publication window for its pages) takes the values it names
// from values().
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/dialogs.h"
#include "templates/centring.h"
#include "templates/template.h"

namespace folvane {

/// One page position's values as the dialog shows them.
struct PageValues {
  double ScaleX = 100.0;
  double ScaleY = 100.0;
  double Width = 210.0;
  double Depth = 297.0;
  double CropX = 0.0;
  double CropY = 0.0;
  int Rotation = 0;
  std::string Name;
  bool Custom = false;

  bool operator==(const PageValues&) const = default;
};

PageValues ValuesOf(const TemplatePage& page);
/// Puts the values into the position.
void TakeValues(const PageValues& values, TemplatePage& page);

class PageProperties {
 public:
  static constexpr const char* kCaption = "Page Properties";
  static constexpr const char* kCaptionPrefix = "Page Properties - ";
  /// Characters of the position's name the caption shows.
  static constexpr std::size_t kCaptionNameLength = 32;
  static constexpr const char* kBrowseFilter = "EPS Files|*.eps|PS Files|*.ps|ALL Files|*.*";
  static constexpr int kHelpTopic = 1100;

  /// The notices and their codes.
  enum Notice : int {
    kScaleX = 1,
    kScaleY = 2,
    kWidth = 3,
    kDepth = 4,
    kCropX = 5,
    kCropY = 6,
    kName = 7,
    kRotation = 8,
    kKeepCustom = 9,
    kAll = 10
  };
  /// The boxes, in the order of their notices.
  enum Box : int { PScaleX = 0, PScaleY, PWidth, PDepth, PCropX, PCropY, PPageName };
  static constexpr int kBoxCount = 7;
  static constexpr std::array<const char*, kBoxCount> kBoxNames = {
      "PScaleX", "PScaleY", "PWidth", "PDepth", "PCropX", "PCropY", "PPageName"};
  static constexpr std::array<const char*, kBoxCount> kBoxLabels = {
      "Scale X:", "Scale Y:", "Width:", "Depth:", "Crop X:", "Crop Y:", "Page Name:"};
  static constexpr const char* kRotateCaption = "Rotate";
  /// The rotation choices; the item index is the rotation code.
  static constexpr std::array<const char*, 4> kRotateItems = {"    0 Degrees", "  90 Degrees",
                                                              "180 Degrees", " -90 Degrees"};
  static constexpr const char* kBrowseCaption = "Browse";
  static constexpr const char* kKeepCustomCaption = "Keep Custom";
  static constexpr const char* kCentreCaption = "Centre";
  static constexpr const char* kOkCaption = "OK";

  /// A notice to the owner: its code and the index of the position shown.
  using Receiver = std::function<void(int code, int index)>;

  /// `boxes` finds a page file's bounding box for Centre (with the progress
  /// window shown while it looks).
  PageProperties(Dialogs& dialogs, PageBoxFinder& boxes);

  // --- The owner's side. ---

  /// Creates the dialog for an owner, who receives its notices; no position is
  /// shown yet. The dialog is open (and ready) until it is closed. `owner`
  /// tells the owners apart (see owner()).
  void Open(Receiver receiver, const void* owner = nullptr);
  /// Shows position `index` with its values: the caption names it, the boxes show
  /// the values in shortest decimal text, "Keep Custom" shows `Custom`, and the
  /// dialog's folder is `folder` (the owner's page folder).
  void ShowPosition(int index, const PageValues& values, const std::string& folder);
  /// Shows the values again after the owner changed them; the filling does not
  /// tick "Keep Custom".
  void Refill(const PageValues& values);
  /// Ticks "Keep Custom" while the dialog is ready (a rotation makes a position
  /// custom).
  void TickKeepCustom();
  /// Closing the window: notice 10 (unless `tell` is false, for an owner that
  /// has nothing to take), the dialog no longer open.
  void Close(bool tell = true);

  /// The values of the boxes, the rotation, the name and "Keep Custom".
  PageValues values() const;

  // --- The controls' reactions. ---

  /// The operator typed in a box: while ready, "Keep Custom" is ticked.
  void BoxEdited(Box box, const std::string& text);
  /// Leaving a box: its notice (1 to 7).
  void BoxLeft(Box box);
  /// A rotation chosen: notice 8, then the name's text is selected.
  void RotateClick(int item);
  void BrowseClick();
  void KeepCustomClick(bool checked);
  /// Centres the page on its file's bounding box: the crop boxes change (and the
  /// size boxes, when the operator lets the size turn), then notices 5 and 6.
  void CentreClick();
  /// OK: notice 10 and the dialog is hidden; it stays open for the owner.
  void OKClick();

  // --- What the window shows. ---

  bool open() const { return open_; }
  /// Who opened the dialog; nullptr while it is not open.
  const void* owner() const { return owner_; }
  bool visible() const { return visible_; }
  bool ready() const { return ready_; }
  /// The position shown; -1 for none.
  int index() const { return index_; }
  const std::string& caption() const { return caption_; }
  const std::string& box(Box b) const { return boxes_[static_cast<std::size_t>(b)]; }
  int rotation() const { return rotation_; }
  bool keep_custom() const { return keep_custom_; }
  /// The folder of the page files: the owner's, or the one Browse went to.
  const std::string& folder() const { return folder_; }
  /// Counts the requests to select the whole name (after a rotation click).
  int select_name_requests() const { return select_name_requests_; }

  /// Told after every change of what the window shows.
  std::function<void()> changed;

 private:
  void Fill(const PageValues& values);
  void Send(int code);
  void SetBox(Box box, const std::string& text);
  void Notify();

  Dialogs& dialogs_;
  PageBoxFinder& boxes_finder_;
  Receiver receiver_;
  const void* owner_ = nullptr;
  bool open_ = false;
  bool visible_ = false;
  bool ready_ = false;
  int index_ = -1;
  std::string caption_ = kCaption;
  std::array<std::string, kBoxCount> boxes_{};
  int rotation_ = 0;
  bool keep_custom_ = false;
  std::string folder_;
  int select_name_requests_ = 0;
};

}  // namespace folvane
