// The page list: the pages of a merged Template (one whose page names are the
// page files of a Publication), one line per page with its section and plate
// colour, from which the operator ticks pages; OK turns the ticked pages into
// the numbers of the sections that hold them, appended to job setup's section
// queue.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/job_settings.h"
#include "core/operator.h"

namespace folvane {

class PageList {
 public:
  static constexpr const char* kCaption = "Publication Page to Section Converter";
  static constexpr const char* kLabel =
      "Select pages required - these will be converted to sections.";
  static constexpr const char* kSelectionHint =
      "Enter Unique identifiers delimited by a space to search list";
  static constexpr const char* kSelectCaption = "Select";
  static constexpr const char* kClearAllCaption = "Clear All";
  static constexpr const char* kOkCaption = "OK";
  static constexpr int kHelpTopic = 1200;
  /// An identifier matches a line only from this character on, so the section
  /// number never does.
  static constexpr std::size_t kFirstSearched = 5;

  /// The plate colour recorded for a section (from 1) when the job's page files
  /// were indexed; "" for none.
  using PlateColourOf = std::function<std::string(int section)>;

  struct Line {
    std::string text;
    bool ticked = false;
    bool operator==(const Line&) const = default;
  };

  PageList(const JobSettings& settings, Operator& op, PlateColourOf plate_colour);

  /// Reads the Template that SourcePath names (with the extension ".IMP") into
  /// the sorted lines. False, with an empty list, when there is no file name or
  /// the file cannot be read (the operator has been told).
  bool Load();

  /// A click on a line toggles its tick.
  void LineClick(int index);
  void SelectionEdited(const std::string& text);
  /// Ticks every line that holds one of the blank-separated identifiers of the
  /// Selection box; the box ends up empty.
  void SelectClick();
  void ClearAllClick();
  /// Appends " n" for every section n that holds a ticked page, once each and in
  /// ascending order, then closes the window.
  void OKClick();
  /// The window's close box only hides it.
  void Close() { visible_ = false; }

  /// The sections that hold a ticked page, ascending.
  std::vector<int> TickedSections() const;

  const std::vector<Line>& lines() const { return lines_; }
  int section_count() const { return section_count_; }
  const std::string& selection() const { return selection_; }
  bool visible() const { return visible_; }
  void Show() { visible_ = true; }

  /// Receives the text OK appends to the section queue (" 2 5").
  std::function<void(const std::string&)> append_to_queue;
  /// Told after every change of what the window shows.
  std::function<void()> changed;

  static Message NotFound(const std::string& path);
  static Message OpenError(const std::string& path);

 private:
  void Notify();

  const JobSettings& settings_;
  Operator& op_;
  PlateColourOf plate_colour_;
  std::vector<Line> lines_;
  int section_count_ = 0;
  std::string selection_;
  bool visible_ = false;
};

}  // namespace folvane
