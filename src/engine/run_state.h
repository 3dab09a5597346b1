// RunState: what the imposition engine knows while it runs, one record that the
// engine owns and hands to its readers and writers. It holds the run flags, the
// section and page counters, the values of the Template item last read and the
// output's names.
#pragma once

#include <cstdint>
#include <string>

namespace folvane {

/// The values of one item line of a Template body, under the names the imposed
/// PostScript gives them.
struct TemplateItem {
  double position = 0.0;  ///< 0 the column goes on, 1 the item closes it, 3 last of the section
  double ScaleX = 100.0;
  double ScaleY = 100.0;
  double fwidth = 0.0;
  double fdepth = 0.0;
  double xloc = 0.0;
  double yloc = 0.0;
  double angle = 0.0;
  double yposition = 0.0;
  double tswidth = 0.0;
  double tewidth = 0.0;
  double tcrop = 0.0;
  double bcrop = 0.0;

  bool operator==(const TemplateItem&) const = default;
};

struct RunState {
  // The run.
  bool RunOk = false;          ///< the run may go on; true after a completed run
  bool ToPrinter = false;      ///< the destination is a printer queue
  bool Interactive = false;    ///< log lines are made only while this is true
  bool QuitRequested = false;  ///< a quit arrived while the run kept the interface alive
  bool PlateMode = false;      ///< plate rather than film sheet setup
  int SectionCount = 0;        ///< sections found in the Template
  int SectionIndex = 0;        ///< section being imposed, 0-based
  bool SheetOpen = false;      ///< a sheet has its header and still needs its "showpage"
  bool ColumnOpen = false;     ///< a column of items is in progress

  // The output.
  std::string OutputName;       ///< file, port or device being written
  std::string OutputFolder;     ///< folder part of the destination
  std::string TemplateName;     ///< name part of the Template, without folder and extension
  std::string OutputExtension;  ///< ".prf" in proof mode, else ".imf"
  bool OutputIsDevice = false;  ///< the output's folder is a character device
  std::string PageFileName;     ///< name and extension of PageFile

  // The Template being read.
  int TemplateVersion = 4;       ///< 4 (no magic), 5 or 6
  bool HasScale = false;         ///< item lines carry ScaleX and ScaleY
  std::string SignatureTitle;    ///< title on the plate marks, sized to its text
  double SheetLineWidth = 0.0;   ///< points
  double SheetLineHeight = 0.0;  ///< millimetres
  int GripCode = 0;              ///< 1 bottom, 2 left, 3 top, 4 right, 0 none
  double ShortSide = 0.0;        ///< millimetres
  double LongSide = 0.0;         ///< millimetres
  TemplateItem Item;             ///< the item line last read
  std::string PageFile;          ///< its name field
  int PageNumber = 0;            ///< its number, counted from the section's first page
  bool SectionEnd = false;       ///< it had position 3
  double ImpositionDepth = 0.0;  ///< length of the imposed area along the sheet, mm
};

}  // namespace folvane
