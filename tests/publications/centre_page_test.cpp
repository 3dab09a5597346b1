/*
 * Checks that CentrePage takes the bounding box of the file named by the first page and writes
 * crop offsets into the template, and that a file without a box, or no file at all, makes it
 * return false with the template unchanged and no operator messages.
 */
#include "publications/centre_page.h"

#include <gtest/gtest.h>

#include "support/recording_operator.h"
#include "support/temp_dir.h"
#include "templates/layout.h"

namespace folvane {
namespace {

using testing::RecordingOperator;
using testing::RecordingProgress;
using testing::TempDir;

// The box is 612 by 792 from letter.eps; CropX is set on the template itself and CropY on page
// index 3.
TEST(CentrePage, UsesTheBoxOfPositionOnesFile) {
  TempDir dir;
  testing::WriteFile(dir.File("letter.eps"),
                     "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 612 792\n%%EndComments\n");
  Template t = NewTemplate();
  t.Pages[0].Name = "letter.eps";
  PageIndexer indexer;
  RecordingProgress progress;
  RecordingOperator op;
  ASSERT_TRUE(CentrePage(t, dir.path(), indexer, progress, op));
  EXPECT_DOUBLE_EQ(t.CropX, 2.95);
  EXPECT_DOUBLE_EQ(t.Pages[3].CropY, -8.80);

  // No box, or no file: nothing changes.
  testing::WriteFile(dir.File("nobox.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n");
  for (const char* name : {"nobox.eps", "missing.eps"}) {
    Template u = NewTemplate();
    u.Pages[0].Name = name;
    const Template before = u;
    EXPECT_FALSE(CentrePage(u, dir.path(), indexer, progress, op)) << name;
    EXPECT_EQ(u, before) << name;
  }
  EXPECT_TRUE(op.messages.empty());
}

}  // namespace
}  // namespace folvane
