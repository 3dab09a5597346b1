/*
 * Checks how OpenByType routes a path to a window. The extension, the first records of an .imp
 * file, a neighbouring .imb file and the held mode bits decide the target and the file-dialog
 * filter. Each case also expects the path in the settings and the folder in the decision. It also
 * checks that the argv words after the program name are joined back into one path.
 */
#include "core/open_by_type.h"

#include <gtest/gtest.h>

#include "core/paths.h"
#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(OpenByType, DecidesByExtensionAndFirstRecord) {
  TempDir dir;
  // With the same header record in both files, a "/" line next means the template editor and a "%"
  // line next means job setup. A file that starts with "/" (old.imp) also opens the template
  // editor.
  WriteFile(dir.File("layout.imp"), "VexoV6.0\r\n/ \"Default\" \"mt\" 0 0\r\n% Default 1\r\n");
  WriteFile(dir.File("job.imp"), "VexoV6.0\r\n% Default 1\r\n 1250 420.00 \\\r\n");
  WriteFile(dir.File("old.imp"), "/ \"Default\" \"mt\"\r\n");
  WriteFile(dir.File("book.imp"), "/ \"Default\" \"mt\"\r\n");
  // Because book.imb exists beside it, book.imp is expected to open the publication window with an
  // .imb filter and to name that file as the publication.
  WriteFile(dir.File("book.imb"), "pub");
  WriteFile(dir.File("held.imp"), "/ \"Default\" \"mt\"\r\n");
  SetHeld(dir.File("held.imp"), true);
  const struct {
    const char* name;
    OpenTarget target;
    const char* filter;
  } cases[] = {
      {"layout.imp", OpenTarget::TemplateEditor, "*.imp"},
      {"job.imp", OpenTarget::JobSetup, "*.imp"},
      {"old.imp", OpenTarget::TemplateEditor, "*.imp"},
      {"book.imp", OpenTarget::PublicationWindow, "*.imb"},
      {"book.imb", OpenTarget::PublicationWindow, ""},
      {"held.imp", OpenTarget::JobSetup, "*.imp"},  // may not be written: not edited
      {"missing.imp", OpenTarget::JobSetup, "*.imp"},
  };
  // A fresh JobSettings per case shows that OpenByType itself sets SourcePath, even for a missing
  // file.
  for (const auto& c : cases) {
    JobSettings settings;
    const OpenDecision d = OpenByType(dir.File(c.name), settings);
    EXPECT_EQ(d.target, c.target) << c.name;
    EXPECT_EQ(d.filter, c.filter) << c.name;
    EXPECT_EQ(settings.SourcePath, dir.File(c.name));
    EXPECT_EQ(d.folder, dir.path());
  }
  JobSettings settings;
  EXPECT_EQ(OpenByType(dir.File("book.imp"), settings).publication, dir.File("book.imb"));
}

TEST(OpenByType, OtherExtensionsDoNothing) {
  JobSettings settings;
  settings.SourcePath = "kept";
  // The last extension decides, so "x.imp.bak" is ignored like the rest, and an ignored path
  // leaves SourcePath as it was.
  for (const char* path : {"page.eps", "noext", "x.imp.bak", ""}) {
    EXPECT_EQ(OpenByType(path, settings).target, OpenTarget::Nothing) << path;
    EXPECT_EQ(settings.SourcePath, "kept");
  }
  // The extension matches in any case.
  EXPECT_EQ(OpenByType("/tmp/A.IMB", settings).target, OpenTarget::PublicationWindow);
}

TEST(OpenByType, ArgumentsAreJoinedWithBlanks) {
  const char* argv[] = {"folvane", "/home/t/My", "Book.imp"};
  // With argc 1 only the program name is present, so the join is empty.
  EXPECT_EQ(JoinArguments(3, argv), "/home/t/My Book.imp");
  EXPECT_EQ(JoinArguments(1, argv), "");
}

}  // namespace
}  // namespace folvane
