/*
 * Parses dialog filter text and works out the extension a save name receives. ParseFilter walks
 * the caption|patterns pairs, and SplitPatterns splits each pattern field at ';'.
 * WithDefaultExtension relies on ExtensionForFilter for the chosen entry.
 */
#include "core/file_filter.h"

#include "core/paths.h"

namespace folvane {
namespace {

std::vector<std::string> SplitPatterns(std::string_view text) {
  std::vector<std::string> patterns;
  std::size_t start = 0;
  // The <= also handles a last, empty piece, so "*.eps; *.ps;" gives {"*.eps", "*.ps"}: blanks are
  // trimmed and empty pieces are dropped.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    std::string_view pattern = text.substr(start, end - start);
    while (!pattern.empty() && pattern.front() == ' ') pattern.remove_prefix(1);
    while (!pattern.empty() && pattern.back() == ' ') pattern.remove_suffix(1);
    if (!pattern.empty()) patterns.emplace_back(pattern);
    start = end + 1;
  }
  return patterns;
}

}  // namespace

std::vector<FileFilter> ParseFilter(std::string_view filter) {
  std::vector<FileFilter> entries;
  std::size_t start = 0;
  while (start < filter.size()) {
    const std::size_t bar = filter.find('|', start);
    // Text after the last caption with no '|' is ignored.
    if (bar == std::string_view::npos) break;
    const std::size_t end = std::min(filter.find('|', bar + 1), filter.size());
    FileFilter entry{std::string(filter.substr(start, bar - start)),
                     SplitPatterns(filter.substr(bar + 1, end - bar - 1))};
    // For example, "Text (*.txt)|*.txt|All|*.*" gives two entries, and an entry whose pattern
    // field is blank is skipped.
    if (!entry.patterns.empty()) entries.push_back(std::move(entry));
    start = end + 1;
  }
  return entries;
}

std::string ExtensionForFilter(const FileFilter* chosen, const std::string& default_extension) {
  if (chosen && chosen->patterns.size() == 1) {
    const std::string& pattern = chosen->patterns.front();
    // Only a literal extension counts: "*.txt" yields ".txt", while "*.*" or "*.t?t" falls back to
    // the default.
    if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 &&
        pattern.find_first_of("*?[", 2) == std::string::npos) {
      return pattern.substr(1);
    }
  }
  return default_extension;
}

std::string WithDefaultExtension(const std::string& path, const FileFilter* chosen,
                                 const std::string& default_extension) {
  if (path.empty() || !ExtensionOf(path).empty()) return path;
  return path + ExtensionForFilter(chosen, default_extension);
}

}  // namespace folvane
