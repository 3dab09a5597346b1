// Handing imposed jobs to Ghostscript: distilling a job into a PDF and rendering it
// into a picture. An imposed job sets no page size of its own; its sheet is in its
// "%%BoundingBox:". Every Ghostscript command that makes a page of a job is built
// here, so each one gets the sheet's size, a fixed medium and no automatic turning
// of pages, and always -dSAFER.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress.h"
#include "output/program_runner.h"

namespace folvane {

/// A sheet in points.
struct SheetSize {
  double Width = 0;
  double Height = 0;
  bool operator==(const SheetSize&) const = default;
};

/// The size of the first "%%BoundingBox:" comment in the head of a job (job
/// control codes may come before it). Nothing when there is none, it is
/// "(atend)", or it encloses no area.
std::optional<SheetSize> SheetSizeFromJobText(std::string_view head);
/// The same for a job file; reads at most its first megabyte.
std::optional<SheetSize> SheetSizeOfJob(const std::string& path);

/// The arguments that make Ghostscript's page the sheet and leave it unturned:
/// -dDEVICEWIDTHPOINTS, -dDEVICEHEIGHTPOINTS, -dFIXEDMEDIA and
/// -dAutoRotatePages=/None. Without a size only the last one.
std::vector<std::string> SheetArguments(const std::optional<SheetSize>& size);

/// Distils `job` into the PDF `pdf`; `quiet` keeps Ghostscript's own banner and
/// notes out of what it prints.
std::vector<std::string> DistillCommand(const std::string& job, const std::string& pdf,
                                        const std::optional<SheetSize>& size, bool quiet = true);
/// Renders `job` into `picture` with `device` (png16m, pgmraw ...) at `dpi`: the
/// sheet `sheet` (from 1) alone, or with 0 every sheet (a "%d" in the picture's
/// name numbers them).
std::vector<std::string> RenderCommand(const std::string& job, const std::string& picture,
                                       int dpi, const std::optional<SheetSize>& size,
                                       const std::string& device = "png16m", int sheet = 0);

/// The text Ghostscript takes for -sOutputFile: a "%" doubled, so a name that
/// holds one is not read as a page-number format, and "./" before a relative name
/// that would read as a pipe or a device. `numbered` keeps the first "%d" (or
/// "%03d") as the page number.
std::string OutputFileArgument(const std::string& path, bool numbered = false);

/// What a Ghostscript step says to the run log beside its result.
struct GhostscriptReport {
  bool ok = false;
  std::string error;                 ///< why it failed, with Ghostscript's messages
  std::vector<std::string> messages;  ///< Ghostscript's own lines
  bool sized = false;                ///< the job had a bounding box
};

/// Distils `job` into `pdf`: Ghostscript writes a temporary file beside the PDF,
/// renamed to `pdf` only when it succeeded, so a failure leaves no broken PDF.
/// `all_messages` asks for Ghostscript's own notes too, not only the job's.
GhostscriptReport DistilJob(ProgramRunner& runner, const std::string& job,
                            const std::string& pdf, bool all_messages = false);

/// Renders sheet `sheet` (from 1) of the job into `picture`, written whole or
/// not at all as DistilJob writes the PDF.
GhostscriptReport RenderJob(ProgramRunner& runner, const std::string& job,
                            const std::string& picture, int dpi, int sheet = 1,
                            const std::string& device = "png16m");

}  // namespace folvane
