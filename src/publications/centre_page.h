// Centre page: centres the Template's page artwork on the bounding box of the
// page file at position 1 of the section being edited.
#pragma once

#include <string>

#include "core/operator.h"
#include "core/progress.h"
#include "publications/indexer.h"
#include "templates/template.h"

namespace folvane {

/// Finds the box of `page_folder`/name of position 1 (an absolute name stands
/// alone) and centres the Template on it. False, with nothing changed, when the
/// file has no bounding box.
bool CentrePage(Template& t, const std::string& page_folder, PageIndexer& indexer,
                Progress& progress, Operator& op);

}  // namespace folvane
