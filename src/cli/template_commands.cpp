// folvane-cli template: building and showing Templates.
#include "cli/context.h"

namespace folvane::cli {

void AddTemplateCommands(CLI::App&, Context&) {}

}  // namespace folvane::cli
