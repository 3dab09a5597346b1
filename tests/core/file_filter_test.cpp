/*
 * Tests how a filter string of caption and pattern pairs is split, and how a path without an
 * extension gets one from the chosen filter.
 */
#include "core/file_filter.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

TEST(FileFilter, SplitsCaptionsAndPatterns) {
  // The Broken caption has an empty pattern part and yields no entry; patterns are split at
  // semicolons with the spaces dropped.
  const auto filters = ParseFilter("Folvane Files (*.imp)|*.imp|Pages|*.eps; *.ps|Broken|");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0], (FileFilter{"Folvane Files (*.imp)", {"*.imp"}}));
  EXPECT_EQ(filters[1], (FileFilter{"Pages", {"*.eps", "*.ps"}}));
  EXPECT_TRUE(ParseFilter("").empty());
}

TEST(FileFilter, ANameWithoutExtensionTakesTheChosenFiltersOne) {
  const FileFilter txt{"Plain", {"*.txt"}}, all{"All files", {"*.*"}},
      two{"Pages", {"*.eps", "*.ps"}};
  const struct {
    const char* path;
    const FileFilter* chosen;
    const char* expected;
  } cases[] = {
      {"/jobs/notes", &txt, "/jobs/notes.txt"},
      {"/jobs/notes", &all, "/jobs/notes.rtf"},
      {"/jobs/notes", &two, "/jobs/notes.rtf"},
      {"/jobs/notes", nullptr, "/jobs/notes.rtf"},
      {"/jobs/notes.imp", &txt, "/jobs/notes.imp"},
      {"/jobs.v2/notes", &txt, "/jobs.v2/notes.txt"},
      {"", &txt, ""},
  };
  // Only a filter with a single concrete pattern supplies its extension; *.*, several patterns or
  // no filter fall back to .rtf, an existing extension is kept, and a dot in a folder name does
  // not count.
  for (const auto& c : cases) {
    EXPECT_EQ(WithDefaultExtension(c.path, c.chosen, ".rtf"), c.expected) << c.path;
  }
}

}  // namespace
}  // namespace folvane
