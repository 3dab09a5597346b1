// The PostScript page indexer: scans an EPS or PostScript page file for its
// Document Structuring Convention comment lines and keeps them, each with the byte
// offset at which it starts, as the comment index. The plate colour step reads the
// file's "%%PlateColor:" from it and the centring commands its bounding box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/bounding_box.h"
#include "core/progress.h"

namespace folvane {

/// Holds one comment index at a time; each scan replaces it. Not re-entrant: a scan
/// started from within the progress check of a running scan is refused.
class PageIndexer {
 public:
  /// The banner, the first line of every index.
  static constexpr std::string_view kBanner = "Folvane Indexer V1.0";
  /// The progress caption while a file is scanned.
  static constexpr std::string_view kCaption = "Scanning Document Structured Comments";

  /// Scans the file at `path` into the comment index. Without `scan_whole_file`, a
  /// file above 1,000,000 bytes is scanned over its first megabyte and its last
  /// 5006 bytes. An EPS file is refused unless `accept_eps`. True when the file was
  /// scanned; otherwise Error() says why, and the index holds the banner and the
  /// first line (or nothing, for a file that does not exist). The scan reports to
  /// `progress` once per block and ignores its stop request.
  bool IndexFile(const std::string& path, bool scan_whole_file, bool accept_eps,
                 Progress& progress);

  /// The lines of the last scan: the banner, "0," and the file's first line, then
  /// "offset,comment line" for each comment found, in file order.
  const std::vector<std::string>& CommentIndex() const { return index_; }

  /// Why the last IndexFile or FindBoundingBox returned false; "" after success.
  const std::string& Error() const { return error_; }

  /// The plate colour of the last scan: the text after the last "%%PlateColor:"
  /// of the index and one more character, at most 255 characters. Sets `colour`
  /// and returns true when the index has such a line; leaves it alone otherwise.
  bool TakePlateColour(std::string& colour) const;

  /// Indexes the file (head and tail, EPS accepted) and takes the first bounding
  /// box comment in file order ("%%BoundingBox:", "%%HiResBoundingBox:",
  /// "%%PageBoundingBox:" or "%ADO_ImageableArea:"), passing over "(atend)" values.
  /// False, with `box` all 0, when the file cannot be scanned or has no box.
  bool FindBoundingBox(const std::string& path, BoundingBox& box, Progress& progress);

 private:
  std::vector<std::string> index_;
  std::string error_;
  bool scanning_ = false;
};

/// The n-th word (from 1) of `text`; words are separated by blanks (code 32 only,
/// so a tab belongs to a word). False when the text has fewer than n words.
bool WordAt(std::string_view text, int n, std::string& word);

}  // namespace folvane
