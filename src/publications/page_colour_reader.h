// The page indexer as the engine's source of page plate colours.
#pragma once

#include "core/progress.h"
#include "engine/plate_colours.h"
#include "publications/indexer.h"

namespace folvane {

/// Indexes a page file (head and tail, EPS refused as the plate colour step does)
/// and takes its "%%PlateColor:" colour.
class IndexerColourReader final : public PageColourReader {
 public:
  IndexerColourReader(PageIndexer& indexer, Progress& progress)
      : indexer_(indexer), progress_(progress) {}
  bool ReadPlateColour(const std::string& path, std::string& colour) override {
    if (!indexer_.IndexFile(path, false, false, progress_)) return false;
    indexer_.TakePlateColour(colour);
    return true;
  }

 private:
  PageIndexer& indexer_;
  Progress& progress_;
};

}  // namespace folvane
