// The page indexer as the centring commands' bounding box finder.
#pragma once

#include <string>

#include "core/progress.h"
#include "publications/indexer.h"
#include "templates/centring.h"

namespace folvane {

/// Looks for the box with the page indexer, reporting to `progress` (the progress
/// window) while it scans.
class IndexerBoxFinder final : public PageBoxFinder {
 public:
  IndexerBoxFinder(PageIndexer& indexer, Progress& progress)
      : indexer_(indexer), progress_(progress) {}
  bool FindBoundingBox(const std::string& path, BoundingBox& box) override {
    return indexer_.FindBoundingBox(path, box, progress_);
  }

 private:
  PageIndexer& indexer_;
  Progress& progress_;
};

}  // namespace folvane
