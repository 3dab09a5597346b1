/*
 * Wraps the indexer and its progress in an IndexerBoxFinder and returns what the finder-based
 * CentrePage overload does with it.
 */
#include "publications/centre_page.h"

#include "publications/page_box_finder.h"
#include "templates/centring.h"

namespace folvane {

bool CentrePage(Template& t, const std::string& page_folder, PageIndexer& indexer,
                Progress& progress, Operator& op) {
  IndexerBoxFinder boxes(indexer, progress);
  return CentrePage(t, page_folder, boxes, op);
}

}  // namespace folvane
