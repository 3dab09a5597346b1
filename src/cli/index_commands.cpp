// folvane-cli index, bbox and colours: the page files' comments and plate colours.
#include "cli/context.h"

namespace folvane::cli {

void AddIndexCommands(CLI::App&, Context&) {}

}  // namespace folvane::cli
