// What the editor and dialog tests share: the Template editor and the page
// properties dialog over scripted dialogs, real help pages and the real page
// indexer, and small EPS page files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/help.h"
#include "core/job_settings.h"
#include "publications/indexer.h"
#include "publications/page_box_finder.h"
#include "support/recording_operator.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "templates/page_properties.h"
#include "templates/template_editor.h"

namespace folvane::testing {

/// An EPS page file with this bounding box.
inline void WritePage(const std::string& path, int urx, int ury) {
  WriteFile(path, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " + std::to_string(urx) + " " +
                      std::to_string(ury) + "\n%%EndComments\nshowpage\n");
}

/// The notices a dialog sent: code and index.
struct NoticeLog {
  std::vector<std::pair<int, int>> notices;
  PageProperties::Receiver Receiver() {
    return [this](int code, int index) { notices.emplace_back(code, index); };
  }
};

struct Editing {
  ScriptedDialogs d;
  JobSettings settings;
  AppValues app;
  Help help{app, d.op};
  RecordingProgress progress;
  PageIndexer indexer;
  IndexerBoxFinder boxes{indexer, progress};
  PageProperties properties{d.dialogs, boxes};
  TemplateEditor editor{TemplateEditorServices{d.dialogs, settings, help, properties, boxes}};
  TempDir dir;

  Editing() {
    app.InstallDir = FOLVANE_SHARE;
    settings.ColourBarName = "colourbar.eps";
  }

  /// Types a box's whole text and leaves it.
  void Type(EditorBox box, const std::string& text) {
    editor.BoxEdited(box, text);
    editor.BoxLeft(box);
  }
  void TypeGutter(GutterRef ref, const std::string& text) {
    editor.GutterBoxEdited(ref, text);
    editor.GutterBoxLeft(ref);
  }
  /// Chooses the Auto Number tool with a pattern, a start and pairs or not.
  void Numbering(const std::string& pattern, const std::string& start, bool pairs) {
    editor.BoxEdited(EditorBox::AutoN, pattern);
    editor.BoxEdited(EditorBox::IncrStart, start);
    editor.NumPairsClick(pairs);
    editor.ToolSelected(static_cast<int>(EditorTool::AutoNumber));
  }
  const TemplatePage& page(int index) const {
    return editor.tmpl().Pages[static_cast<std::size_t>(index)];
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int p = 0; p < editor.tmpl().NumPages; ++p) names.push_back(page(p).Name);
    return names;
  }
};

}  // namespace folvane::testing
