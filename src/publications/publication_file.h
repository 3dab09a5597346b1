// The .imb file: the publication description written beside its imposition
// Template. A text of CR LF lines, numbers in fixed printf formats, texts in
// double quotes, read back token by token.
#pragma once

#include <optional>
#include <string>

#include "core/operator.h"
#include "core/token_reader.h"
#include "publications/publication.h"

namespace folvane {

inline constexpr const char* kPublicationMagic = "V5.0";

/// The whole file text.
std::string FormatPublication(const Publication& pub);

/// Why the publication cannot be written as it stands: a directory, name or creep
/// text longer than the format carries or holding a character it cannot carry
/// (a double quote, a line end, Ctrl-Z, NUL). nullopt when everything fits.
std::optional<std::string> PublicationTextProblem(const Publication& pub);

/// Writes the file `imb_path` in one piece: the old file is replaced only once the
/// new text is complete. A text that cannot be carried, a held (read-only) file or
/// a failed write is told with the file's name, and the result is false.
bool WritePublication(const Publication& pub, const std::string& imb_path, Operator& op);

enum class PublicationRead {
  NotOpened,  ///< the file cannot be opened: nothing changed
  NoMagic,    ///< the first token is not "V5.0": the lists and values stayed
  Refused,    ///< a count or value outside the model: told, nothing changed
  Read,       ///< read; a file that ends early leaves the rest 0 and empty
};

/// Reads the body of a .imb from `in` into the binding, global page, lists and
/// creep of `pub`. Counts beyond the capacities, a binding other than 0..2, a
/// Template page count outside 0..4608 and a rotation outside 0..3 refuse the file:
/// the operator is told (naming `file_name`) and `pub` is unchanged. Texts longer
/// than 255 characters are cut.
PublicationRead ReadPublicationText(TokenReader& in, const std::string& file_name,
                                    Publication& pub, Operator& op);

/// ReadPublication: the .imb of `name` (its extension replaced, so either file of
/// the pair may be given) is opened; PublicationPath and FileDirectory name it;
/// the body is read; Modified becomes false and GlobalPageValid true, also when
/// the magic did not match. A file that cannot be opened or is refused changes
/// nothing.
PublicationRead ReadPublication(const std::string& name, Publication& pub, Operator& op);

/// The .imb path that belongs to `path` (the .imp or the .imb of the pair).
std::string PublicationFileOf(const std::string& path);

Message PublicationSaveError(const std::string& path, const std::string& error);
Message PublicationReadError(const std::string& path, const std::string& what);

}  // namespace folvane
