// How many publication pages a placeholder Template takes: the number of distinct
// placeholder numbers "#1" .. "#4608" on its page positions, front and back of a
// sheet counting once.
#pragma once

#include <string>

#include "core/operator.h"
#include "publications/publication.h"

namespace folvane {

/// Reads the Template's body and counts its placeholders; -1 when the file does
/// not exist or is held (told "Filename NOT FOUND: ABORTING"), 0 when it cannot be
/// opened (told "Error Opening hFile3"). GlobalPageValid is cleared first, and the
/// first placeholder's scales, size and crops become GlobalPage's six values.
int CountTemplatePages(const std::string& path, Publication& pub, Operator& op);

/// The messages of a Template file that is missing or cannot be opened.
Message FileNotFoundMessage(const std::string& path);
Message OpeningErrorMessage(const std::string& path, Buttons buttons);

}  // namespace folvane
