// The filter text of the open and save dialogs, "Caption|pattern|Caption|pattern",
// split into its entries, and the extension a typed name without one receives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folvane {

struct FileFilter {
  std::string caption;                ///< e.g. "Folvane Files (*.imp)"
  std::vector<std::string> patterns;  ///< e.g. {"*.imp"}; "*.*" stands for every file

  bool operator==(const FileFilter&) const = default;
};

/// The entries of a filter text; patterns within one entry are separated by ';'.
/// A caption without a pattern is dropped.
std::vector<FileFilter> ParseFilter(std::string_view filter);

/// The extension (with its dot) that a name typed without one receives: that of the
/// chosen filter when it names exactly one (as "*.txt" does), else
/// `default_extension`.
std::string ExtensionForFilter(const FileFilter* chosen, const std::string& default_extension);

/// A chosen save name with the extension it should have: unchanged when its name
/// has an extension; otherwise that of the chosen filter when it names exactly one
/// (as "*.txt" does), else `default_extension` (which has its dot).
std::string WithDefaultExtension(const std::string& path, const FileFilter* chosen,
                                 const std::string& default_extension);

}  // namespace folvane
