// Plate colours of a Template's sections: IndexColours builds the section table
// and the job's plate colour list from the sheet lines and the page files'
// "%%PlateColor:" comments; AddPlateColours writes the sections' colours back into
// the sheet lines; and the PostScript of the plate colour bar.
#pragma once

#include <string>

#include "core/job_settings.h"
#include "core/operator.h"
#include "core/progress.h"
#include "engine/run_state.h"
#include "engine/sections.h"

namespace folvane {

/// Reads a page file's plate colour. The page indexer implements it.
class PageColourReader {
 public:
  virtual ~PageColourReader() = default;
  /// Indexes the page file; false when it cannot be scanned. When it was scanned
  /// and carries a "%%PlateColor:" comment, `colour` becomes that colour.
  virtual bool ReadPlateColour(const std::string& path, std::string& colour) = 0;
};

/// What the plate colour operations work on.
struct PlateColourContext {
  JobSettings& settings;
  RunState& state;
  Sections& sections;
  Operator& op;
  RunLog& log;
  /// Polled before each page file is indexed; a stop request sets QuitRequested and
  /// leaves the remaining sections without colours from their page files.
  Progress& progress;
};

/// Rebuilds the section table, SectionCount, PlateColours, and the first section's
/// sheet line width and imposition depth from the Template at `path`. The path's
/// extension becomes ".IMP" (an existing file that differs in the extension's case
/// is found), also in the caller's text.
bool IndexColours(std::string& path, PlateColourContext& context, PageColourReader& reader);

/// Writes every section's Colour and Angle into the sheet lines of the version 6
/// Template at `path`. The Template is replaced only once the new text is complete.
bool AddPlateColours(std::string& path, PlateColourContext& context);

/// The text of the section-count box after IndexColours.
std::string SectionCountText(int section_count);

/// The plate colour bar resource written at the end of the prolog.
std::string PlateColourBarResource();

/// The call that draws the colour bar of a section whose colour is `colour`.
std::string DrawPlateColour(const JobSettings& settings, const std::string& colour);

/// A page file named in a Template: a relative path is looked for in the
/// Template's folder under its name alone (a folder it names, also one written on
/// Windows, is dropped).
std::string ResolvePageFile(const std::string& page_file, const std::string& template_path);

}  // namespace folvane
