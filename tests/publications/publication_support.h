// Helpers of the Publication tests: placeholder Templates written by the Template
// code, the scripted page properties and job setup dialogs, the item names of a built Template, and the working
// copies left in a folder.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/job_setup_dialog.h"
#include "core/page_properties_dialog.h"
#include "publications/publication.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "templates/layout.h"
#include "templates/template_file.h"

namespace folvane::testing {

inline std::string PublicationFixture(const std::string& name) {
  return std::string(FOLVANE_FIXTURES) + "/publications/" + name;
}

/// A Template of `rows` x `cols` positions of `width` x `depth` mm with 10 mm
/// margins; `names` holds the page names of each section in position order (a
/// name other than the default "mt" makes its position custom, as the editor
/// does). Written by the Template code to `path`.
struct PlaceholderTemplate {
  int rows = 1;
  int cols = 2;
  double width = 210.0;
  double depth = 297.0;
  std::string tag = "Default";
  std::vector<std::vector<std::string>> names;
  std::vector<int> turned_rows;
};

inline Template MakeTemplate(const PlaceholderTemplate& layout) {
  Template t = NewTemplate();
  SetGrid(t, layout.rows, layout.cols);
  t.Width = layout.width;
  t.Depth = layout.depth;
  ApplyDefaults(t);
  for (const int row : layout.turned_rows) SetRowTurned(t, row, true);
  SetSectionCount(t, std::max<int>(1, static_cast<int>(layout.names.size())));
  t.Tag = layout.tag;
  for (int s = 1; s < SectionCount(t); ++s) {
    t.Sections[static_cast<std::size_t>(s)].Tag = layout.tag;
    for (int p = 0; p < PageCount(t); ++p) {
      t.Sections[static_cast<std::size_t>(s)].PageNames[static_cast<std::size_t>(p)] = t.PageName;
    }
  }
  for (std::size_t s = 0; s < layout.names.size(); ++s) {
    for (std::size_t p = 0; p < layout.names[s].size(); ++p) {
      std::string& current = s == 0 ? t.Pages[p].Name : t.Sections[s].PageNames[p];
      if (layout.names[s][p] == current) continue;
      current = layout.names[s][p];
      t.Pages[p].Custom = true;
    }
  }
  StoreSection(t, 0);
  ApplyDefaults(t);
  ComputeSheetSize(t);
  return t;
}

inline std::string WriteTemplateFile(const std::string& path, const PlaceholderTemplate& layout) {
  WriteFile(path, FormatTemplate(MakeTemplate(layout), "colourbar.eps"));
  return path;
}

/// "#1" .. "#n" in order.
inline std::vector<std::string> Placeholders(int from, int to) {
  std::vector<std::string> names;
  for (int n = from; n <= to; ++n) names.push_back("#" + std::to_string(n));
  return names;
}

/// An 8-page signature: two sections of four positions carrying #1 .. #8.
inline PlaceholderTemplate EightPageSignature() {
  PlaceholderTemplate layout;
  layout.rows = 2;
  layout.cols = 2;
  layout.width = 148.0;
  layout.depth = 210.0;
  layout.names = {{"#5", "#4", "#8", "#1"}, {"#3", "#6", "#2", "#7"}};
  layout.turned_rows = {1};
  return layout;
}

/// The name field of every item line of a Template body, in order.
inline std::vector<std::string> ItemNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line.empty() || line[0] == '%' || line[0] == '/' || line.back() == '\\' ||
        line.rfind("Vexo", 0) == 0) {
      continue;
    }
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (open != std::string::npos && close > open) {
      names.push_back(line.substr(open + 1, close - open - 1));
    } else {
      names.push_back(line.substr(line.rfind(' ') + 1));  // an unquoted colour bar
    }
  }
  return names;
}

/// The item lines of a Template body whose name is `name`.
inline std::vector<std::string> ItemLinesNamed(const std::string& text, const std::string& name) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line.size() > name.size() + 2 &&
        line.compare(line.size() - name.size() - 2, std::string::npos, "\"" + name + "\"") == 0) {
      lines.push_back(line);
    }
  }
  return lines;
}

/// The files in `folder` whose names begin with "~Vexo".
inline std::vector<std::string> WorkingCopiesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("~Vexo", 0) == 0) found.push_back(name);
  }
  return found;
}

/// Records what the page properties dialog was shown and leaves `result` in it.
class ScriptedPagePropertiesDialog final : public PagePropertiesDialog {
 public:
  void ShowModal(PagePropertiesFields& fields) override {
    shown.push_back(fields);
    fields = result;
  }
  PagePropertiesFields result;
  std::vector<PagePropertiesFields> shown;
};

class RecordingJobSetupDialog final : public JobSetupDialog {
 public:
  explicit RecordingJobSetupDialog(const std::string* source = nullptr) : source_(source) {}
  void ShowModal() override {
    ++shown;
    if (source_ != nullptr) sources.push_back(*source_);
  }
  int shown = 0;
  std::vector<std::string> sources;

 private:
  const std::string* source_;
};

}  // namespace folvane::testing
