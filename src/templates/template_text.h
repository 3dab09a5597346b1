// The texts a Template file carries in quotes (tags, the default page name and
// page names): what the format cannot hold, and a typed text made fit for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/operator.h"

namespace folvane {

/// A byte that no quoted text of the file can hold: NUL, a line end, Ctrl-Z or a
/// double quote. The reader looks at a byte's low seven bits, so their 8-bit
/// twins count too.
bool IsUncarriedByte(char c);

/// Why `text` cannot be a name or tag of at most `limit` bytes: too long, a
/// leading "/" (a line marker to the reader), or an uncarried byte. "" when it can.
std::string TextProblem(std::string_view text, std::size_t limit);

/// `text` as a box of the editors takes it: uncarried bytes and a leading "/"
/// dropped, cut to `limit` bytes without splitting a UTF-8 character.
std::string CarriedText(std::string_view text, std::size_t limit);

/// Refuses a file name that cannot be a page name (a drop or a file chosen).
Message NameRefused(const std::string& name, const std::string& problem);

}  // namespace folvane
