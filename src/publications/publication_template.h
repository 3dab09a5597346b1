// The publication's imposition Template: every Template of the list is loaded,
// fitted to the global page properties and written to a working copy; merge
// Templates are folded into the Template that follows them; the working copies
// are copied into one Template body in which every placeholder "#n" names the
// publication page the binding method assigns to it, with the pages' own
// properties and the creep shifts; the operator chooses where it is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/job_settings.h"
#include "core/operator.h"
#include "core/save_dialog.h"
#include "publications/publication.h"

namespace folvane {

/// At most this many merge Templates in one list.
inline constexpr int kMaxMergeTemplates = 24;

/// The editor's boxes that steer the build.
struct BuildOptions {
  bool forward = true;             ///< "Forward #": the CutNStack direction
  bool include_directory = false;  ///< "Include Directory in file information"
};

/// What a build works with: SourcePath (its folder is searched for the Templates
/// first; it becomes the written Template) and the colour-bar name of the
/// settings, the operator, and the save dialog with the folder it starts in.
struct BuildServices {
  JobSettings& settings;
  Operator& op;
  SaveDialog* save_dialog = nullptr;
  std::string dialog_folder;
};

/// The running values of the copy step when a Template's items are mapped.
struct PageRun {
  long long page_base = 0;  ///< page offset of the current Template
  long long page_last = 0;  ///< last page of the back of the book; CutNStack: the stacks
};

/// The index of the publication page that placeholder number `n` of Template
/// position `t` takes (it may lie outside the page list).
long long MapPlaceholder(const Publication& pub, const PageRun& run, int t, int n);

/// The page name written for a page: its name, or with `include_directory` its
/// directory, a separator and its name (the name alone when it has no directory).
std::string PlaceholderPageName(const PublicationPage& page, bool include_directory);

/// An angle plus a page's rotation, kept to 0, 90, 180 and -90 for the right
/// angles (270 is -90, 360 is 0, -180 is 180).
double TurnedAngle(double angle, int rotation_angle);

/// Steps 1 to 3: the whole text of the publication Template, or nullopt after a
/// failure the operator has been told. The working copies exist only inside this
/// call; they are removed on every path.
std::optional<std::string> AssemblePublicationTemplate(Publication& pub, const BuildOptions& options,
                                                       BuildServices& services);

/// The save dialog of the build for the publication's PublicationPath.
SaveDialogRequest PublicationTemplateSaveRequest(const std::string& publication_path,
                                                 const std::string& folder);

/// BuildPublicationTemplate: assembles the text, asks for the file name and writes
/// it; SourcePath and PublicationPath then name it. True only when the file was
/// written; a cancelled dialog or a failed write (told with the file name) gives
/// false.
bool BuildPublicationTemplate(Publication& pub, const BuildOptions& options,
                              BuildServices& services);

/// The working copy name of the n-th copy of a build, before its unique part.
std::string WorkingCopyStem(int n);

}  // namespace folvane
