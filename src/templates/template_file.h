// The .imp file as the Template editor reads and writes it: the magic line, the
// header (a dump of the Template record in lines that begin with "/") and the body
// that the layout computation derives. The editor reads only the header; it
// recomputes the body at every save.
#pragma once

#include <string>

#include "core/job_settings.h"
#include "core/operator.h"
#include "core/save_dialog.h"
#include "core/token_reader.h"
#include "templates/template.h"

namespace folvane {

inline constexpr const char* kMagicV5 = "VexoV5.0";
inline constexpr const char* kMagicV6 = "VexoV6.0";

/// The record ReadTemplate starts from. While `interactive`, every position has
/// the defaults and the name PageName; otherwise its name is empty.
Template ReadingDefaults(bool interactive);

/// Reads the header of a Template file from `in` into `t`, which is first reset to
/// ReadingDefaults. A first token that is no magic leaves the defaults (a version 4
/// file, or no Template at all). Counts beyond the model are refused: the operator
/// is told (the message names `file_name`), `t` keeps the defaults and the result
/// is false. `version`, when given, receives 4, 5 or 6.
bool ReadTemplateHeader(TokenReader& in, const std::string& file_name, Template& t,
                        bool interactive, Operator& op, int* version = nullptr);

/// Opens the file and reads its header as ReadTemplateHeader does. A file that
/// cannot be opened is reported to the operator; `t` keeps the defaults and the
/// result is false.
bool ReadTemplate(const std::string& path, Template& t, bool interactive, Operator& op,
                  int* version = nullptr);

/// The complete file text: magic, header and body. The header's template line
/// carries the Template's own fields (the section being edited, which a caller
/// selects as section 1 before saving); the section lines and the body carry the
/// stored Sections, so commit the section being edited first (StoreSection).
std::string FormatTemplate(const Template& t, const std::string& colour_bar_name);

/// Writes the file. With an empty `path` the save dialog asks for one (no dialog,
/// or cancelling it, writes nothing and gives false) and `settings.SourcePath`
/// becomes the chosen file; a path given is written as it is and SourcePath stays.
/// The old file is replaced only once the new text is completely written. A file
/// that cannot be written, or a held (read-only) one, is reported to the operator
/// with its name, and the result is false.
bool WriteTemplate(const Template& t, const std::string& path, JobSettings& settings, Operator& op,
                   SaveDialog* dialog);

/// The save dialog WriteTemplate shows for a SourcePath.
SaveDialogRequest TemplateSaveRequest(const std::string& source_path);

/// The messages of reading and writing.
Message TemplateOpenError(const std::string& path);
Message TemplateLimitError(const std::string& path, const char* what, int value, int most);
Message TemplateSaveError(const std::string& path, const std::string& error);

}  // namespace folvane
