// folvane-cli publication new, show and build, and the end-to-end path from
// placeholder Templates to an imposed job: the page order of every binding
// method and direction, and a 16-page saddle-stitched booklet rendered with
// Ghostscript.
#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/text.h"
#include "engine/run_support.h"
#include "publications/publication_support.h"

namespace folvane {
namespace {

using testing::ProgramResult;
using testing::ReadFile;
using testing::RunFolvane;
using testing::TempDir;
using testing::WriteFile;

// Share directory handed to every RunFolvane call through Cli; its value is fixed by the build's
// FOLVANE_SHARE definition.
const std::string kShare = FOLVANE_SHARE;

// Two-digit, zero-padded names, so 7 gives File_07.eps. These are the names the "File_%02d.eps"
// pattern given to publication new produces, so expected lists can be built from page numbers.
std::string PageName(int n) { return Format("File_%02d.eps", n); }

/// The page files of a job in the order its items announce them.
std::vector<std::string> RippedFiles(const std::string& job) {
  std::vector<std::string> files;
  const std::string key = "(Ripping file - ";
  // Each search resumes one character past the previous hit, so every item is collected in job
  // order. The name is the text between the key and the next ')', so "(Ripping file -
  // File_03.eps)" yields File_03.eps.
  for (std::size_t at = job.find(key); at != std::string::npos; at = job.find(key, at + 1)) {
    const std::size_t start = at + key.size();
    files.push_back(job.substr(start, job.find(')', start) - start));
  }
  return files;
}

class PublicationCli : public ::testing::Test {
 protected:
  ProgramResult Cli(std::vector<std::string> args) { return RunFolvane(kShare, std::move(args)); }
  /// A one-row Template of `count` placeholders #1 .. #count, 100 x 60 mm pages.
  void RowTemplate(const std::string& name, int count) {
    // Builds the --names value for row 1. For count 4 the loop gives "1:#1,#2,#3,#4", one
    // placeholder per column, so the Template takes count pages.
    std::string names = "1:";
    for (int n = 1; n <= count; ++n) names += (n > 1 ? ",#" : "#") + std::to_string(n);
    const ProgramResult made =
        Cli({"template", "new", "-o", dir.File(name), "--rows", "1", "--cols", std::to_string(count),
             "--width", "100", "--depth", "60", "--names", names});
    // A failed ASSERT returns only from this helper, not from the test; the later steps then fail
    // on the missing Template.
    ASSERT_EQ(made.status, 0) << made.err;
  }
  /// Imposes the Template in test mode into one job and returns it.
  std::string ImposeTest(const std::string& imp) {
    // --single asks for one job, so the one file read below holds every page.
    const ProgramResult imposed =
        Cli({"impose", imp, "--dest", dir.path(), "--test", "--single", "--yes", "--quiet"});
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ(imposed.status, 0) << imposed.err;
    // The job is looked up under the Template's path given the .imf extension.
    return ReadFile(WithExtension(imp, ".imf"));
  }

  TempDir dir;
};

// One binding case. name labels the test instance, binding is the --binding value, and reverse
// adds --reverse to build.
struct OrderCase {
  const char* name;
  const char* binding;
  bool reverse;
  std::vector<int> pages;  ///< in the order the job places them
};

// Adds a parameter to the CLI helpers so each OrderCase runs the same test body.
class BindingOrder : public PublicationCli, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(BindingOrder, TheImposedJobCarriesThePagesInBindingOrder) {
  const OrderCase& c = GetParam();
  // Two copies of the 4-page row Template take eight pages, the length of every expected list
  // below.
  RowTemplate("row4.imp", 4);
  const ProgramResult made =
      Cli({"publication", "new", "-o", dir.File("book"), "--binding", c.binding, "--template",
           dir.File("row4.imp"), "--template", dir.File("row4.imp"), "--pages", "File_%02d.eps"});
  ASSERT_EQ(made.status, 0) << made.err;
  // publication new adds the .imb extension to the bare "book" output and prints the resulting
  // path.
  EXPECT_EQ(made.out, dir.File("book.imb") + "\n");
  std::vector<std::string> build = {"publication", "build", dir.File("book.imb")};
  if (c.reverse) build.push_back("--reverse");
  const ProgramResult built = Cli(build);
  ASSERT_EQ(built.status, 0) << built.err;
  // build prints the Template it wrote first and then the .imb.
  EXPECT_EQ(built.out, dir.File("book.imp") + "\n" + dir.File("book.imb") + "\n");
  std::vector<std::string> expected;
  for (const int n : c.pages) expected.push_back(PageName(n));
  EXPECT_EQ(RippedFiles(ImposeTest(dir.File("book.imp"))), expected);
  // No working copy may be left in the folder after new, build and impose.
  EXPECT_TRUE(testing::WorkingCopiesIn(dir.path()).empty());
}

// Perfect binding keeps reading order. For saddle, the first four ripped are the outer pages 1, 2,
// 7, 8 and the last four are the inner pages 3 to 6. Cut and stack rips the odd pages first and
// the even pages last, and --reverse puts the even pages first.
INSTANTIATE_TEST_SUITE_P(
    Methods, BindingOrder,
    ::testing::Values(OrderCase{"Saddle", "saddle", false, {1, 2, 7, 8, 3, 4, 5, 6}},
                      OrderCase{"Perfect", "perfect", false, {1, 2, 3, 4, 5, 6, 7, 8}},
                      OrderCase{"CutNStackForward", "cutnstack", false, {1, 3, 5, 7, 2, 4, 6, 8}},
                      OrderCase{"CutNStackReverse", "cutnstack", true, {2, 4, 6, 8, 1, 3, 5, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PublicationCli, TheSixteenPageBookletIsBuiltImposedAndRendered) {
  // Two 8-page signatures, the README's booklet.
  const ProgramResult sig = Cli({"template", "new", "-o", dir.File("sig8.imp"), "--layout", "4 up",
                                 "--width", "148", "--depth", "210", "--sections", "2",
                                 "--turn-row", "1", "--tag", "2:Default", "--names",
                                 "1:#5,#4,#8,#1", "--names", "2:#3,#6,#2,#7"});
  // The two --names rows hold #1 to #8, so one sig8 Template takes eight pages and sixteen pages
  // need two copies.
  ASSERT_EQ(sig.status, 0) << sig.err;
  for (int n = 1; n <= 16; ++n) {
    // Grey levels run from 0.34 for page 1 to 0.94 for page 16 in steps of 0.04, so no two pages
    // share a level.
    WriteFile(dir.File(PageName(n)), testing::GreyPage(148, 210, 0.3 + n * 0.04, 3));
  }
  // --count 16 asks for sixteen pages of the pattern, though the one Template given takes only
  // eight.
  ProgramResult made = Cli({"publication", "new", "-o", dir.File("booklet.imb"), "--template",
                            dir.File("sig8.imp"), "--pages", "File_%02d.eps", "--count", "16"});
  ASSERT_EQ(made.status, 0) << made.err;

  const ProgramResult shown = Cli({"publication", "show", dir.File("booklet.imb")});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // No --binding was given to new, so Saddle Stitch is the method it chose by default.
  EXPECT_NE(shown.out.find("Binding Method: Saddle Stitch\n"), std::string::npos) << shown.out;
  // Auto Fill added the second signature.
  EXPECT_NE(shown.out.find("    1: sig8.imp  Pages: 8\t" + dir.path() + "\n    2: sig8.imp  Pages: 8\t"),
            std::string::npos)
      << shown.out;
  // The page list ends at File_16.eps and both totals are 16, so build has no reason to refuse the
  // publication.
  EXPECT_NE(shown.out.find("   16: File_16.eps\nTemplate pages: 16\nTotal Pages: 16\n"),
            std::string::npos);
  EXPECT_NE(shown.out.find("Page sequence: no problem found\n"), std::string::npos);

  // Only success is checked for the --include-dir build. The next build writes booklet.imp again,
  // and that later file is the one compared.
  const ProgramResult built = Cli({"publication", "build", dir.File("booklet.imb"), "--include-dir"});
  ASSERT_EQ(built.status, 0) << built.err;
  // Without folders the pages are named alone, so the built Template is the
  // booklet of the builder's golden file.
  ASSERT_EQ(Cli({"publication", "build", dir.File("booklet.imb")}).status, 0);
  testing::ExpectGoldenFile(testing::PublicationFixture("booklet.imp"),
                            ReadFile(dir.File("booklet.imp")));

  // Without --single each sheet becomes its own job, booklet01.imf to booklet04.imf.
  const ProgramResult imposed =
      Cli({"impose", dir.File("booklet.imp"), "--dest", dir.path(), "--test", "--yes", "--quiet"});
  ASSERT_EQ(imposed.status, 0) << imposed.err;
  // Rip order per sheet. The pages on each sheet pair up to add to 17, e.g. 4 and 13, 1 and 16, as
  // the sheets of a saddle-stitched 16-page booklet do.
  const std::vector<std::vector<int>> sheets = {
      {4, 13, 1, 16}, {14, 3, 15, 2}, {8, 9, 5, 12}, {10, 7, 11, 6}};
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    SCOPED_TRACE(s + 1);
    // %02zu formats the size_t index, so s = 0 reads booklet01.imf.
    const std::string job = dir.File(Format("booklet%02zu.imf", s + 1));
    std::vector<std::string> expected;
    for (const int n : sheets[s]) expected.push_back(PageName(n));
    EXPECT_EQ(RippedFiles(ReadFile(job)), expected);
    // Without Ghostscript only the page order is checked, and the rendering checks are skipped.
    if (testing::GhostscriptPath().empty()) continue;
    const testing::GhostscriptRun gs = testing::ReadWithGhostscript(job, dir);
    EXPECT_EQ(gs.status, 0) << gs.messages;
    EXPECT_EQ(gs.pages, 1);
    EXPECT_EQ(gs.messages.find("Error"), std::string::npos) << gs.messages;
    EXPECT_EQ(testing::CountOf(gs.messages, "Ripping file - "), 4) << gs.messages;
  }
}

TEST_F(PublicationCli, BuildRefusesUnequalTotalsAndWritesNothing) {
  RowTemplate("row4.imp", 4);
  // Only pages a_1 and a_3 are given against a 4-page Template. new still succeeds and reports the
  // gap at page 2 on stderr.
  ProgramResult made = Cli({"publication", "new", "-o", dir.File("short.imb"), "--template",
                            dir.File("row4.imp"), "--page", dir.File("a_1.eps"), "--page",
                            dir.File("a_3.eps")});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.err.find("ERROR - Pages are out of sequence.\nERROR - Pages appear to be Missing, 2\n"),
            std::string::npos)
      << made.err;
  // The note compares the Template total, 4, with the two pages given.
  EXPECT_NE(made.err.find("Note: the Templates take 4 pages and the publication has 2"),
            std::string::npos);
  // short.imp is never written, as the last check shows, so this listing has to come from
  // short.imb.
  const ProgramResult shown = Cli({"publication", "show", dir.File("short.imp")});
  // Pages given by full path are listed by name, then a tab, then their folder.
  EXPECT_NE(shown.out.find("    1: a_1.eps\t" + dir.path() + "\n"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Errors found in scanning publication list:\n"
                           "ERROR - Pages are out of sequence.\n"),
            std::string::npos);

  const ProgramResult built = Cli({"publication", "build", dir.File("short.imb")});
  // The total mismatch gives status 1, and no Template is written.
  EXPECT_EQ(built.status, 1);
  EXPECT_NE(built.err.find("Total Template pages NOT the same as the Publication pages - Rectify "
                           "and try again!"),
            std::string::npos)
      << built.err;
  EXPECT_FALSE(FileExists(dir.File("short.imp")));
}

TEST_F(PublicationCli, BadArgumentsAndFiles) {
  RowTemplate("row4.imp", 4);
  // Each row holds the arguments, the expected exit status and text expected on stderr. Status 2
  // marks a refused argument; status 1 marks a file or pattern that fails.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"publication", "new", "-o", dir.File("x"), "--binding", "spiral", "--template",
        dir.File("row4.imp"), "--pages", "p%d"},
       2, "--binding: \"spiral\" is none of saddle, perfect, cutnstack"},
      {{"publication", "new", "-o", dir.File("x"), "--creep", "1,5", "--template",
        dir.File("row4.imp"), "--pages", "p%d"},
       2, "--creep: \"1,5\" is no number of millimetres"},
      {{"publication", "new", "-o", dir.File("x"), "--template", dir.File("row4.imp")},
       2, "give --pages PATTERN or --page FILE ..."},
      {{"publication", "new", "-o", dir.File("x"), "--template", dir.File("none.imp"), "--pages",
        "p%d"},
       1, "Filename NOT FOUND: ABORTING"},
      {{"publication", "new", "-o", dir.File("x"), "--template", dir.File("row4.imp"), "--pages",
        "p%s"},
       1, "must hold exactly one number conversion"},
      {{"publication", "show", dir.File("none.imb")}, 1, "cannot be read as a Publication"},
      {{"publication", "build", dir.File("none.imb")}, 1, "cannot be read as a Publication"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = Cli(c.args);
    EXPECT_EQ(result.status, c.status) << c.message << "\n" << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // No case may write the publication; the output "x" would have become x.imb.
  EXPECT_FALSE(FileExists(dir.File("x.imb")));
}

TEST_F(PublicationCli, BuildWritesTheTemplateNamedByOutputWithFolders) {
  // A 2-page row Template and two pages, so the totals agree and build goes through.
  RowTemplate("row2.imp", 2);
  ASSERT_EQ(Cli({"publication", "new", "-o", dir.File("b.imb"), "--template", dir.File("row2.imp"),
                 "--page", dir.File("p_1.eps"), "--page", dir.File("p_2.eps")})
                .status,
            0);
  // -o other names both outputs of build, other.imp and other.imb.
  const ProgramResult built = Cli({"publication", "build", dir.File("b.imb"), "-o",
                                   dir.File("other"), "--include-dir"});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out, dir.File("other.imp") + "\n" + dir.File("other.imb") + "\n");
  // With --include-dir, each item of the built Template names its page by full path, folder
  // included.
  EXPECT_EQ(testing::ItemNames(ReadFile(dir.File("other.imp"))),
            (std::vector<std::string>{dir.File("p_1.eps"), dir.File("p_2.eps")}));
  EXPECT_TRUE(FileExists(dir.File("other.imb")));
}

}  // namespace
}  // namespace folvane
