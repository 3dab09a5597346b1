/*
 * Decides where an opened file goes. Only .imb and .imp, in any case, are routed, and such a path
 * also becomes JobSettings.SourcePath. A Publication goes to its window; a Template goes there too
 * when FindWithExtension gives an existing .imb file, and otherwise to the Template editor or job
 * setup, by its first body token.
 */
#include "core/open_by_type.h"

#include "core/paths.h"
#include "core/text.h"
#include "core/token_reader.h"

namespace folvane {

OpenDecision OpenByType(const std::string& path, JobSettings& settings) {
  OpenDecision decision;
  const std::string extension = ToUpper(ExtensionOf(path));
  if (extension != ".IMB" && extension != ".IMP") return decision;

  settings.SourcePath = path;
  decision.folder = DirectoryPart(path);
  if (extension == ".IMB") {
    decision.target = OpenTarget::PublicationWindow;
    decision.publication = path;
    return decision;
  }
  const std::string publication = FindWithExtension(path, ".IMB");
  if (FileExists(publication) && !IsDirectory(publication)) {
    decision.target = OpenTarget::PublicationWindow;
    decision.publication = publication;
    decision.filter = "*.imb";
    decision.filter_index = 4;
    return decision;
  }
  decision.filter = "*.imp";
  decision.filter_index = 3;

  // A Template without a Publication: a body that starts with a section line ("/")
  // is a layout to edit; anything else is a job to impose.
  std::string token;
  // A missing, held or unreadable file leaves token empty, so it goes to job setup.
  if (FileExists(path) && !IsDirectory(path) && !IsHeld(path)) {
    if (std::optional<TokenReader> in = TokenReader::Open(path)) {
      in->ReadToken(token);
      // The version header token is skipped, so the token after it decides.
      if (token == "VexoV5.0" || token == "VexoV6.0") in->ReadToken(token);
    }
  }
  decision.target = !token.empty() && token[0] == '/' ? OpenTarget::TemplateEditor
                                                       : OpenTarget::JobSetup;
  return decision;
}

// Skips argv[0] and joins the rest with single spaces; with argc 1 the result is empty.
std::string JoinArguments(int argc, const char* const* argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return joined;
}

}  // namespace folvane
