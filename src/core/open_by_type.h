// Deciding how a file named on the command line or dropped on the main window is
// opened: as a Publication, in the Template editor, in job setup, or not at all.
#pragma once

#include <string>

#include "core/job_settings.h"

namespace folvane {

enum class OpenTarget { Nothing, PublicationWindow, TemplateEditor, JobSetup };

struct OpenDecision {
  OpenTarget target = OpenTarget::Nothing;
  std::string publication;  ///< the Publication file to load, "" for none
  std::string filter;       ///< the Publication window's file filter, "*.imb" or "*.imp"
  int filter_index = 0;     ///< 4 for "*.imb", 3 for "*.imp"
  std::string folder;       ///< the folder the Publication window's folder view shows
};

/// Decides how `path` is opened and sets SourcePath for a Template or Publication.
OpenDecision OpenByType(const std::string& path, JobSettings& settings);

/// The command-line arguments after the program name joined with single blanks,
/// so an unquoted path with blanks still names one file.
std::string JoinArguments(int argc, const char* const* argv);

}  // namespace folvane
