// Page files written by real programs during the test: an EPS from Ghostscript's
// eps2write and PostScript from groff. The index and the box must agree with what
// the files themselves say.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "publications/indexer.h"
#include "publications/page_files.h"
#include "publications/reference_scan.h"
#include "support/recording_operator.h"

namespace folvane {
namespace {

using testing::BoxWritten;
using testing::ReadBytes;
using testing::RecordingProgress;
using testing::ReferenceIndex;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteBytes;

/// "offset,line" of the first line of `text` that begins with `prefix`.
std::string EntryOf(const std::string& text, const std::string& prefix) {
  std::size_t at = text.rfind(prefix, 0) == 0 ? 0 : text.find("\n" + prefix);
  if (at == std::string::npos) return "";
  if (text.compare(at, 1, "\n") == 0) ++at;
  const std::size_t end = text.find_first_of("\r\n", at);
  return std::to_string(at) + "," + text.substr(at, end - at);
}

bool Contains(const std::vector<std::string>& index, const std::string& line) {
  return std::find(index.begin(), index.end(), line) != index.end();
}

TEST(GhostscriptEpsTest, BoxAndCommentsAsEps2writeWroteThem) {
  TempDir dir;
  const std::string drawing = dir.File("drawing.ps");
  WriteBytes(drawing,
             "%!PS\n"
             "newpath 100 120 moveto 260 300 lineto 8 setlinewidth stroke\n"
             "newpath 300 400 40 0 360 arc fill\nshowpage\n");
  const std::string eps = dir.File("drawing.eps");
  const testing::ProgramRun gs = RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                             "-sDEVICE=eps2write", "-sOutputFile=" + eps, drawing},
                                            dir);
  ASSERT_TRUE(gs.started) << "Ghostscript (gs) is needed for this test";
  ASSERT_EQ(gs.exit_status, 0) << gs.err;
  const std::string text = ReadBytes(eps);
  BoundingBox written;
  ASSERT_TRUE(BoxWritten(text, written)) << "eps2write wrote no %%BoundingBox";

  PageIndexer indexer;
  RecordingProgress progress;
  BoundingBox box;
  EXPECT_TRUE(indexer.FindBoundingBox(eps, box, progress)) << indexer.Error();
  EXPECT_EQ(box, written);
  EXPECT_GT(box.urx, box.llx);
  EXPECT_GT(box.ury, box.lly);

  // The plate colour step does not take EPS pages.
  EXPECT_FALSE(indexer.IndexFile(eps, false, false, progress));
  EXPECT_EQ(indexer.CommentIndex().size(), 2u);

  ASSERT_TRUE(indexer.IndexFile(eps, false, true, progress));
  const std::vector<std::string>& index = indexer.CommentIndex();
  EXPECT_EQ(index[1], "0,%!PS-Adobe-3.0 EPSF-3.0");
  for (const char* dsc : {"%%BoundingBox:", "%%HiResBoundingBox:", "%%Pages:", "%%EndComments",
                          "%%Page:", "%%Trailer", "%%EOF"}) {
    const std::string entry = EntryOf(text, dsc);
    ASSERT_FALSE(entry.empty()) << dsc;
    EXPECT_TRUE(Contains(index, entry)) << entry;
  }
  EXPECT_EQ(index, ReferenceIndex(text, false, true).index);
}

class GroffTest : public ::testing::Test {
 protected:
  /// Runs groff -Tps with `options` on two pages of text; its output, or "".
  std::string Groff(const std::vector<std::string>& options) {
    const std::string source = dir_.File("letter.tr");
    WriteBytes(source, "Hello from the indexer test.\n.bp\nA second page.\n");
    std::vector<std::string> argv = {"groff", "-Tps"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(source);
    const testing::ProgramRun groff = RunProgram(argv, dir_);
    EXPECT_TRUE(groff.started) << "groff is needed for this test";
    EXPECT_EQ(groff.exit_status, 0) << groff.err;
    WriteBytes(path_, groff.out);
    return groff.out;
  }

  TempDir dir_;
  const std::string path_ = dir_.File("letter.ps");
};

TEST_F(GroffTest, IndexListsTheDscCommentsOfEachLine) {
  const std::string text = Groff({});
  ASSERT_FALSE(text.empty());
  PageIndexer indexer;
  RecordingProgress progress;
  ASSERT_TRUE(indexer.IndexFile(path_, false, false, progress)) << indexer.Error();

  // What the file says, line by line: a line that starts with "%%" and an upper-case
  // letter and is shorter than 79 characters, or a "%%+" continuation. groff writes
  // no binary sections, so none is skipped.
  ASSERT_EQ(text.find("%%Begin"
                      "Binary"),
            std::string::npos);
  std::vector<std::string> expected = {"Folvane Indexer V1.0"};
  std::istringstream lines(text);
  std::string line;
  std::size_t offset = 0;
  while (std::getline(lines, line)) {
    if (expected.size() == 1) {
      expected.push_back("0," + line);
    } else if (line.rfind("%%", 0) == 0 && line.size() > 2 &&
               ((line[2] >= 'A' && line[2] <= 'Z' && line.size() < 79) || line[2] == '+')) {
      expected.push_back(std::to_string(offset) + "," + line);
    }
    offset += line.size() + 1;
  }
  if (text.size() > 9997) {
    // Beyond one block a block may start on a "%" inside a line; the plain
    // line walk does not know that rule, the reference does.
    EXPECT_EQ(indexer.CommentIndex(), ReferenceIndex(text, false, false).index);
  } else {
    EXPECT_EQ(indexer.CommentIndex(), expected);
  }
  EXPECT_TRUE(Contains(indexer.CommentIndex(), EntryOf(text, "%%Pages: 2")));
  EXPECT_TRUE(Contains(indexer.CommentIndex(), EntryOf(text, "%%Page: 2 2")));

  // groff writes no bounding box, and there is none to find.
  BoundingBox written;
  EXPECT_FALSE(BoxWritten(text, written));
  BoundingBox box{1, 1, 1, 1};
  EXPECT_FALSE(indexer.FindBoundingBox(path_, box, progress));
  EXPECT_EQ(box, BoundingBox{});
}

TEST_F(GroffTest, OlderConventionsAreRefused) {
  // -b8 makes grops announce %!PS-Adobe-2.0.
  const std::string text = Groff({"-P-b8"});
  ASSERT_EQ(text.rfind("%!PS-Adobe-2.0", 0), 0u);
  PageIndexer indexer;
  RecordingProgress progress;
  EXPECT_FALSE(indexer.IndexFile(path_, false, false, progress));
  EXPECT_EQ(indexer.CommentIndex(),
            (std::vector<std::string>{"Folvane Indexer V1.0", "0,%!PS-Adobe-2.0"}));
}

}  // namespace
}  // namespace folvane
