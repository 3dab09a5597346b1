/*
 * Checks the path helpers. They split a path into folder, name and extension, and change or find
 * an extension whose case may differ on disk. They keep the read-only "held" state in the mode
 * bits and tell character devices apart. They also replace a file's contents through a symlink and
 * build error text from an errno value.
 */
#include "core/paths.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(Paths, PartsOfAPath) {
  const struct {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
  } cases[] = {
      {"/srv/jobs/book.imp", "/srv/jobs", "book.imp", ".imp"},
      {"book.IMP", "", "book.IMP", ".IMP"},
      {"/book", "/", "book", ""},
      {"C:\\Pages\\Cover 1.eps", "", "Cover 1.eps", ".eps"},
      {"/mnt/win/Pages\\p2.eps", "/mnt/win", "p2.eps", ".eps"},
      {"/a.b/noext", "/a.b", "noext", ""},
      {".hidden", "", ".hidden", ""},
  };
  // The folder is cut at the last '/' only, while the name also splits at a backslash, so
  // "C:\\Pages\\Cover 1.eps" has no folder. A leading dot, as in ".hidden", is not an extension,
  // and "/book" keeps "/" as its folder.
  for (const auto& c : cases) {
    EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
    EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
  }
  EXPECT_EQ(WithExtension("/a/b.imp", ".IMB"), "/a/b.IMB");
  EXPECT_EQ(WithExtension("/a.d/b", ".imp"), "/a.d/b.imp");
}

TEST(Paths, ExtensionLookupFallsBackToAnotherCase) {
  TempDir dir;
  WriteFile(dir.File("book.imp"), "x");
  WriteFile(dir.File("Cover.IMB"), "x");
  EXPECT_EQ(FindWithExtension(dir.File("book.imp"), ".IMP"), dir.File("book.imp"));
  // A path with no extension gets the requested one. When no case variant exists on disk, the
  // requested spelling comes back, as for none.IMB. The name part is never case-folded.
  EXPECT_EQ(FindWithExtension(dir.File("book"), ".IMP"), dir.File("book.imp"));
  EXPECT_EQ(FindWithExtension(dir.File("Cover.imp"), ".imb"), dir.File("Cover.IMB"));
  // Only the extension's case may differ.
  EXPECT_EQ(FindWithExtension(dir.File("BOOK.x"), ".imp"), dir.File("BOOK.imp"));
  EXPECT_EQ(FindWithExtension(dir.File("none.imp"), ".IMB"), dir.File("none.IMB"));
  // The exact name wins when both exist.
  WriteFile(dir.File("book.IMP"), "y");
  EXPECT_EQ(FindWithExtension(dir.File("book"), ".IMP"), dir.File("book.IMP"));
}

TEST(Paths, HeldFilesAreDecidedByTheModeBits) {
  TempDir dir;
  const std::string file = dir.File("job.imf");
  WriteFile(file, "x");
  // Mode 0644 is set first so the check starts from a known writable file; holding then leaves
  // 0444, with all write bits cleared.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  EXPECT_FALSE(IsHeld(file));
  ASSERT_TRUE(SetHeld(file, true));
  EXPECT_TRUE(IsHeld(file));
  struct stat st {};
  ::stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  ASSERT_TRUE(SetHeld(file, false));
  EXPECT_FALSE(IsHeld(file));
  // A missing file reads as not held, and holding it fails.
  EXPECT_FALSE(IsHeld(dir.File("missing")));
  EXPECT_FALSE(SetHeld(dir.File("missing"), true));
}

TEST(Paths, CharacterDevices) {
  EXPECT_TRUE(IsCharacterDevice("/dev/null"));
  TempDir dir;
  EXPECT_FALSE(IsCharacterDevice(dir.path()));
  EXPECT_FALSE(IsCharacterDevice(dir.File("missing")));
}

TEST(Paths, ReplaceFileFollowsLinksAndFailsCleanly) {
  TempDir dir;
  WriteFile(dir.File("real.txt"), "old");
  // The relative link target resolves inside the temp folder. After the replace the link must
  // still be a link, and the new bytes must be in real.txt.
  ASSERT_EQ(::symlink("real.txt", dir.File("link.txt").c_str()), 0);
  std::string error;
  ASSERT_TRUE(ReplaceFile(dir.File("link.txt"), "new", error));
  EXPECT_EQ(ReadFile(dir.File("real.txt")), "new");
  struct stat st {};
  ASSERT_EQ(::lstat(dir.File("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // A missing folder makes the write fail. The error text then carries the errno number in the
  // same form that SystemErrorText gives.
  EXPECT_FALSE(ReplaceFile(dir.File("no/such/folder.txt"), "x", error));
  EXPECT_NE(error.find("(ErrorCode: "), std::string::npos);
}

TEST(Paths, SystemErrorText) {
  // The message text is followed directly by the errno number, with no blank between.
  EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory(ErrorCode: 2)");
}

}  // namespace
}  // namespace folvane
