// folvane-cli index and bbox: the page files' structuring comments and bounding boxes.
#include <iostream>
#include <memory>

#include "cli/context.h"
#include "core/text.h"
#include "publications/indexer.h"

namespace folvane::cli {
namespace {

// Filled by CLI11 from the index subcommand's arguments and read by RunIndex once parsing has
// finished; the shared_ptr in AddIndexCommands keeps it alive until the callback runs.
struct IndexOptions {
  std::string file;
  bool whole = false;
  bool accept_eps = false;
};

// Writes one line to standard error that ends in the indexer's own error text; the --accept-eps
// hint is added only when the caller found that an EPS file was refused.
void ReportFailure(const char* command, const std::string& file, const PageIndexer& indexer,
                   bool hint_accept_eps) {
  std::cerr << "folvane-cli " << command << ": " << file << ": " << indexer.Error();
  if (hint_accept_eps) std::cerr << " (--accept-eps scans it)";
  std::cerr << "\n";
}

void RunIndex(const IndexOptions& options, Context& context) {
  PageIndexer indexer;
  bool scanned = false;
  {
    ConsoleProgress progress;  // ends its bar line before the index is printed
    scanned = indexer.IndexFile(options.file, options.whole, options.accept_eps, progress);
  }
  // Whatever lines the indexer collected are printed even when the scan failed, before the error
  // is written to standard error.
  for (const std::string& line : indexer.CommentIndex()) std::cout << line << '\n';
  std::cout.flush();
  if (!scanned) {
    // The refusal is recognised by the text "EPS file" in the error, and only when --accept-eps
    // was not given, so the hint never suggests a flag already in use.
    const bool refused_eps =
        !options.accept_eps && indexer.Error().find("EPS file") != std::string::npos;
    ReportFailure("index", options.file, indexer, refused_eps);
    context.exit_status = kExitFailed;
  }
}

void RunBoundingBox(const std::string& file, Context& context) {
  PageIndexer indexer;
  BoundingBox box;
  bool found = false;
  {
    // The progress object lives only inside this block, so it is gone before the box or an error
    // is written.
    ConsoleProgress progress;
    found = indexer.FindBoundingBox(file, box, progress);
  }
  if (!found) {
    ReportFailure("bbox", file, indexer, false);
    context.exit_status = kExitFailed;
    return;
  }
  // The four integers are the lower-left x and y, then the upper-right x and y.
  std::cout << Format("%d %d %d %d\n", box.llx, box.lly, box.urx, box.ury);
}

}  // namespace

void AddIndexCommands(CLI::App& app, Context& context) {
  auto options = std::make_shared<IndexOptions>();
  CLI::App* index =
      app.add_subcommand("index",
                         "Print the comment index of a PostScript or EPS page file: the banner, "
                         "\"0,\" and the first line, then \"offset,comment\" for each DSC comment");
  index->add_option("FILE", options->file, "The page file")->required();
  index->add_flag("--whole", options->whole,
                  "Scan the whole file (without it a file above 1,000,000 bytes is scanned "
                  "over its first megabyte and its last 5006 bytes)");
  index->add_flag("--accept-eps", options->accept_eps, "Scan EPS files too");
  index->callback([options, &context] { RunIndex(*options, context); });

  auto box_file = std::make_shared<std::string>();
  CLI::App* bbox = app.add_subcommand(
      "bbox", "Print the bounding box of a page file as \"llx lly urx ury\" in points");
  bbox->add_option("FILE", *box_file, "The page file")->required();
  bbox->callback([box_file, &context] { RunBoundingBox(*box_file, context); });
}

}  // namespace folvane::cli
