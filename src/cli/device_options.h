// What the device commands share with impose: choosing PPD options by name from
// the command line, and showing texts that hold control bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "output/ppd_reader.h"

namespace folvane::cli {

/// Applies each "GROUP=OPTION"; false with `error` at the first that matches nothing.
bool ApplySelections(PpdReader& reader, const std::vector<std::string>& selects,
                     std::string& error);

/// The text with CR LF shown as a line end and other control bytes as "<1B>".
std::string ShowControlBytes(std::string_view text);

}  // namespace folvane::cli
