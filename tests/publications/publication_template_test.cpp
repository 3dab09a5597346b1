// The publication's imposition Template: the page each placeholder takes for every
// binding method and direction, creep, custom page properties, merge Templates,
// the working copies, the save step, and the refusals of lists that cannot be
// built.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "core/paths.h"
#include "core/text.h"
#include "publications/publication_support.h"
#include "publications/publication_template.h"
#include "publications/template_pages.h"
#include "support/golden.h"
#include "support/recording_operator.h"

namespace folvane {
namespace {

using testing::ItemLinesNamed;
using testing::ItemNames;
using testing::PlaceholderTemplate;
using testing::Placeholders;
using testing::RecordingOperator;
using testing::ScriptedSaveDialog;
using testing::TempDir;
using testing::WorkingCopiesIn;
using testing::WriteFile;
using testing::WriteTemplateFile;

// Two-digit numbering: 1 gives File_01.eps and 100 gives File_100.eps.
std::string PageName(int n) { return Format("File_%02d.eps", n); }

std::vector<std::string> PageNames(const std::vector<int>& numbers) {
  std::vector<std::string> names;
  for (const int n : numbers) names.push_back(PageName(n));
  return names;
}

/// One row of `pages` placeholders #1 .. #pages.
PlaceholderTemplate Row(int pages) {
  // Row(3) is one row of three positions named #1, #2, #3, keeping the default 210 x 297 size.
  PlaceholderTemplate layout;
  layout.rows = 1;
  layout.cols = pages;
  layout.names = {Placeholders(1, pages)};
  return layout;
}

// The members are public so that the case tables below can set a build up.
class Build : public ::testing::Test {
 public:
  // The job's source is book.imb in the test folder.
  // ACancelledOrFailedSaveWritesNothingAndLeavesNoWorkingCopy expects a save answer naming that
  // file to be refused.
  Build() { settings.SourcePath = dir.File("book.imb"); }

  /// Writes a Template into the test folder.
  void Write(const std::string& name, const PlaceholderTemplate& layout) {
    // Written through the Template code, so the file has the header lines a build needs. A file
    // without them is refused in TemplateWithoutHeader.
    WriteTemplateFile(dir.File(name), layout);
  }
  /// Appends `copies` entries of the Template `name`, counted as the editor does.
  void Use(const std::string& name, int copies = 1) {
    // The page count comes from CountTemplatePages, as in the editor. Every copy shares that count
    // and the test folder, and starts with both trailing texts empty.
    const int count = CountTemplatePages(dir.File(name), pub, op);
    for (int i = 0; i < copies; ++i) pub.Templates.push_back({count, dir.path(), name, "", ""});
  }
  // A BLANK entry is always one page with no folder.
  void UseBlank() { pub.Templates.push_back({1, "", "BLANK", "", ""}); }
  // Pages are named from File_01.eps with no folder and default properties. A second call starts
  // again at File_01.eps.
  void AddPages(int count) {
    for (int n = 1; n <= count; ++n) {
      PublicationPage page;
      page.Name = PageName(n);
      pub.Pages.push_back(page);
    }
  }
  // Assemble only builds the text and returns nullopt after telling the operator. BuildAndSave
  // goes on through the save dialog and writes the chosen file.
  std::optional<std::string> Assemble() {
    BuildServices services{settings, op, &dialog, dir.path()};
    return AssemblePublicationTemplate(pub, options, services);
  }
  bool BuildAndSave() {
    BuildServices services{settings, op, &dialog, dir.path()};
    return BuildPublicationTemplate(pub, options, services);
  }
  // Joins every message as "title | text" lines, for the failure output of the assertions.
  std::string Messages() const {
    std::string text;
    for (const Message& m : op.messages) text += m.title + " | " + m.text + "\n";
    return text;
  }

  TempDir dir;
  JobSettings settings;
  RecordingOperator op;
  ScriptedSaveDialog dialog;
  Publication pub;
  BuildOptions options;
};

// --- The pages each Template takes ---------------------------------------------------

struct AssignmentCase {
  const char* name;
  int binding;
  bool forward;
  int pages;
  std::vector<int> template_pages;  ///< page count of each Template, 0 for a BLANK entry
  std::vector<int> expected;        ///< page numbers in the order of the built items
};

class Assignment : public Build, public ::testing::WithParamInterface<AssignmentCase> {};

// Each distinct page count gets one rowN.imp, written only once and reused by repeated counts. The
// built item names must be exactly the expected pages, with no message and no working copy left.
TEST_P(Assignment, EveryPlaceholderTakesItsPage) {
  const AssignmentCase& c = GetParam();
  pub.BindingMethod = c.binding;
  options.forward = c.forward;
  for (const int count : c.template_pages) {
    if (count == 0) {
      UseBlank();
      continue;
    }
    const std::string name = Format("row%d.imp", count);
    if (!FileExists(dir.File(name))) Write(name, Row(count));
    Use(name);
  }
  AddPages(c.pages);
  const std::optional<std::string> text = Assemble();
  ASSERT_TRUE(text) << Messages();
  EXPECT_EQ(ItemNames(*text), PageNames(c.expected));
  EXPECT_TRUE(op.messages.empty()) << Messages();
  EXPECT_TRUE(WorkingCopiesIn(dir.path()).empty());
}

// Template t takes every stacks-th page starting at its stack. With stacks 25 and 4 pages each,
// forward gives Template 1 pages 1, 26, 51, 76. Reverse gives it stack 25: pages 25, 50, 75, 100.
std::vector<int> CutAndStack(int stacks, int per_template, bool forward) {
  std::vector<int> pages;
  for (int t = 1; t <= stacks; ++t) {
    const int stack = forward ? t : stacks - t + 1;
    for (int n = 0; n < per_template; ++n) pages.push_back(n * stacks + stack);
  }
  return pages;
}

// In saddle stitch the outer Template holds both ends. SaddleTwoEights gives the first Template
// 1-4 and 13-16, the second 5-12. SaddleFourAndEight gives the four-page one 1, 2, 11, 12. A BLANK
// entry consumes a page (5 in the saddle case, 1 in PerfectBlankFirst) and writes no item. Perfect
// bind takes pages in plain order.
INSTANTIATE_TEST_SUITE_P(
    Bindings, Assignment,
    ::testing::Values(
        AssignmentCase{"SaddleTwoEights", kSaddleStitch, true, 16, {8, 8},
                       {1, 2, 3, 4, 13, 14, 15, 16, 5, 6, 7, 8, 9, 10, 11, 12}},
        AssignmentCase{"SaddleSixPages", kSaddleStitch, true, 12, {6, 6},
                       {1, 2, 9, 10, 11, 12, 3, 4, 5, 6, 7, 8}},
        AssignmentCase{"SaddleFourAndEight", kSaddleStitch, true, 12, {4, 8},
                       {1, 2, 11, 12, 3, 4, 5, 6, 7, 8, 9, 10}},
        AssignmentCase{"SaddleBlankTakesABackPage", kSaddleStitch, true, 9, {8, 0},
                       {1, 2, 3, 4, 6, 7, 8, 9}},
        AssignmentCase{"PerfectTwoEights", kPerfectBind, true, 16, {8, 8},
                       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        AssignmentCase{"PerfectBlankFirst", kPerfectBind, true, 9, {0, 8},
                       {2, 3, 4, 5, 6, 7, 8, 9}},
        AssignmentCase{"CutNStackForward", kCutNStack, true, 100, std::vector<int>(25, 4),
                       CutAndStack(25, 4, true)},
        AssignmentCase{"CutNStackReverse", kCutNStack, false, 100, std::vector<int>(25, 4),
                       CutAndStack(25, 4, false)}),
    [](const auto& info) { return std::string(info.param.name); });

// BindingMethod is set but options.forward is not. The result matches the forward CutAndStack
// order, which shows the default options read the stacks forward.
TEST_F(Build, CutAndStackTakesTheStacksTheWayTheBookIsRead) {
  Write("row4.imp", Row(4));
  Use("row4.imp", 25);
  AddPages(100);
  pub.BindingMethod = kCutNStack;
  const std::optional<std::string> text = Assemble();
  ASSERT_TRUE(text) << Messages();
  const std::vector<std::string> names = ItemNames(*text);
  ASSERT_EQ(names.size(), 100u);
  // The first Template takes the first page of each of the four stacks. The last Template takes
  // their last pages.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4), PageNames({1, 26, 51, 76}));
  EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()), PageNames({25, 50, 75, 100}));
}

TEST(MapPlaceholder, SixPageTemplateTakesTwoFromTheFrontAndFourFromTheBack) {
  Publication pub;
  pub.Templates = {{6, "", "six.imp", "", ""}};
  // Results are zero-based within the run 0..11. Placeholders #1 and #2 take pages 0 and 1 from
  // the front, and #3 to #6 take pages 8 to 11 from the back.
  const PageRun run{0, 11};
  std::vector<long long> pages;
  for (int n = 1; n <= 6; ++n) pages.push_back(MapPlaceholder(pub, run, 0, n));
  EXPECT_EQ(pages, (std::vector<long long>{0, 1, 8, 9, 10, 11}));
}

TEST_F(Build, ItemsWithoutPlaceholdersAreCopiedWithTheirOwnNames) {
  PlaceholderTemplate layout = Row(3);
  // cover.eps is not a placeholder. It keeps its own name and takes no page, so #2 still takes
  // page 2.
  layout.names = {{"#1", "cover.eps", "#2"}};
  Write("mixed.imp", layout);
  Use("mixed.imp");
  AddPages(2);
  pub.BindingMethod = kPerfectBind;
  const std::optional<std::string> text = Assemble();
  ASSERT_TRUE(text) << Messages();
  EXPECT_EQ(ItemNames(*text), (std::vector<std::string>{PageName(1), "cover.eps", PageName(2)}));
}

// --- The built text ----------------------------------------------------------------

TEST_F(Build, TheBookletTemplateIsExactlyTheFormat) {
  Write("sig8.imp", testing::EightPageSignature());
  Use("sig8.imp", 2);
  AddPages(16);
  pub.CreepText = "1.5";
  const std::optional<std::string> text = Assemble();
  ASSERT_TRUE(text) << Messages();
  // Two copies of the eight-page signature, of two sections each, must match the booklet.imp
  // fixture.
  testing::ExpectGoldenFile(testing::PublicationFixture("booklet.imp"), *text);
  // Four sections, numbered on: no empty section after a working copy's end.
  EXPECT_EQ(testing::SplitCrLf(*text)[1], "% Default 1 1");
  EXPECT_TRUE(testing::HasLine(*text, "% Default 2 4"));
  EXPECT_EQ(text->find("%  "), std::string::npos);
  EXPECT_EQ(text->find("    0  0.00 /"), std::string::npos);
}

// --- Creep ---------------------------------------------------------------------------

/// Two pages side by side with the spine between them, in four sections.
PlaceholderTemplate Spreads(std::vector<std::vector<std::string>> names) {
  PlaceholderTemplate layout;
  layout.rows = 1;
  layout.cols = 2;
  layout.names = std::move(names);
  return layout;
}

// Returns the sixth number of the page's only item line. With no line or more than one, it returns
// NAN, so EXPECT_NEAR then fails.
double XlocOf(const std::string& text, const std::string& name) {
  const std::vector<std::string> lines = ItemLinesNamed(text, name);
  if (lines.size() != 1) return NAN;
  std::istringstream in(lines[0]);
  double values[6] = {};
  for (double& v : values) in >> v;
  return values[5];  // position, ScaleX, ScaleY, fwidth, fdepth, xloc
}

TEST_F(Build, SaddleCreepGrowsTowardsTheMiddleOfTheBook) {
  // Pages of the outer spread sit left of the spine (xloc goes down) or right of
  // it (xloc goes up).
  Write("spread.imp",
        Spreads({{"#8", "#1"}, {"#2", "#7"}, {"#6", "#3"}, {"#4", "#5"}}));
  Use("spread.imp", 2);
  AddPages(16);
  pub.CreepText = "1.5";
  const std::optional<std::string> text = Assemble();
  ASSERT_TRUE(text) << Messages();
  // Creep 1.5 over 16 pages in two eight-page Templates steps by 0.5 per pair of pages toward the
  // middle. Pages 1 and 2 get 0, pages 7 to 10 the full 1.5, mirrored back to 0 at pages 15 and
  // 16.
  const double expected[] = {0, 0, 0.5, 0.5, 1, 1, 1.5, 1.5, 1.5, 1.5, 1, 1, 0.5, 0.5, 0, 0};
  for (int page = 1; page <= 16; ++page) {
    EXPECT_NEAR(std::fabs(XlocOf(*text, PageName(page))), expected[page - 1], 1e-9) << page;
  }
  // xloc grows for a page with the spine on its left and shrinks for one with
  // the spine on its right.
  EXPECT_NEAR(XlocOf(*text, PageName(7)), 1.5, 1e-9);   // right of the spine in its spread
  // Page 10 lies left of the spine, so its shift is negative.
  EXPECT_NEAR(XlocOf(*text, PageName(10)), -1.5, 1e-9);
}

TEST_F(Build, PerfectBindCreepIsSpreadOverEachTemplate) {
  Write("spread.imp",
        Spreads({{"#8", "#1"}, {"#2", "#7"}, {"#6", "#3"}, {"#4", "#5"}}));
  Use("spread.imp", 2);
  AddPages(16);
  pub.BindingMethod = kPerfectBind;
  pub.CreepText = "1";
  const std::optional<std::string> text = Assemble();
  ASSERT_TRUE(text) << Messages();
  // In perfect bind the creep of 1 is spread inside each eight-page Template. Positions 3 to 6 get
  // 1 and the outer positions 0, so page 9 repeats the shift of page 1.
  const double per_position[] = {0, 0, 1, 1, 1, 1, 0, 0};
  for (int page = 1; page <= 16; ++page) {
    EXPECT_NEAR(std::fabs(XlocOf(*text, PageName(page))), per_position[(page - 1) % 8], 1e-9)
        << page;
  }
}

// --- Custom pages --------------------------------------------------------------------

TEST(TurnedAngle, StaysAmongTheFourRightAngles) {
  const struct {
    double angle;
    int rotation;
    double turned;
  } cases[] = {{180, 90, -90}, {180, 180, 0}, {-90, -90, 180}, {90, 180, -90},
               {0, -90, -90},  {-90, 180, 90}, {90, 90, 180},  {0, 0, 0}};
  // The sum of angle and rotation is folded to one of -90, 0, 90, 180. 180 + 90 = 270 becomes -90,
  // and -90 + -90 = -180 becomes 180.
  for (const auto& c : cases) {
    EXPECT_EQ(TurnedAngle(c.angle, c.rotation), c.turned) << c.angle << " + " << c.rotation;
  }
}

TEST_F(Build, ACustomPageTakesItsOwnSizeScaleCropAndTurn) {
  PlaceholderTemplate layout = Row(2);
  layout.turned_rows = {1};  // both positions at 180 degrees
  Write("turned.imp", layout);
  Use("turned.imp");
  AddPages(2);
  pub.BindingMethod = kPerfectBind;
  PublicationPage& page = pub.Pages[0];
  page.Custom = true;
  // Rotation 1 is 90 degrees. Added to the row's 180 it gives the -90 of the expected line, with
  // this page's own scale, size and crop.
  page.Rotation = 1;  // 90 degrees
  page.Width = 100;
  page.Depth = 150;
  page.ScaleX = 90;
  page.ScaleY = 95;
  page.CropX = 2;
  page.CropY = 4;
  const std::optional<std::string> text = Assemble();
  ASSERT_TRUE(text) << Messages();
  const std::vector<std::string> custom = ItemLinesNamed(*text, PageName(1));
  const std::vector<std::string> plain = ItemLinesNamed(*text, PageName(2));
  ASSERT_EQ(custom.size(), 1u);
  ASSERT_EQ(plain.size(), 1u);
  // Width and depth swapped, angle 180 + 90 written as -90.
  EXPECT_NE(custom[0].find(" 90.00  95.00 150.00 100.00  2.00  4.00 -90 "), std::string::npos)
      << custom[0];
  // Page 2 is not custom. It keeps the Template's 100 scales, 210 x 297 size, zero crop and 180
  // angle, so page 1's properties must not leak into it.
  EXPECT_NE(plain[0].find(" 100.00 100.00 210.00 297.00  0.00  0.00 180 "), std::string::npos)
      << plain[0];
}

TEST_F(Build, GlobalPropertiesReachThePlaceholderPositions) {
  Write("row2.imp", Row(2));
  Use("row2.imp");
  AddPages(2);
  pub.GlobalPage.Custom = true;
  pub.GlobalPage.ScaleX = pub.GlobalPage.ScaleY = 50;
  pub.GlobalPage.Width = 148;
  pub.GlobalPage.Depth = 210;
  pub.GlobalPage.CropX = pub.GlobalPage.CropY = 3;
  const std::optional<std::string> text = Assemble();
  ASSERT_TRUE(text) << Messages();
  for (const std::string& line : ItemLinesNamed(*text, PageName(1))) {
    // With only the global page custom, each line of page 1 carries its scale 50, size 148 x 210
    // and crop 3.
    EXPECT_NE(line.find("  50.00  50.00 148.00 210.00  3.00  3.00 "), std::string::npos) << line;
  }
}

TEST_F(Build, PositionsThatAreNotCustomTakeTheTemplateDefaults) {
  // An A5 Template whose second position keeps the default name: it must be
  // built as A5, not as the 210 x 297 a bare read leaves.
  PlaceholderTemplate layout = Row(2);
  layout.width = 148;
  layout.depth = 210;
  layout.names = {{"#1"}};
  Write("a5.imp", layout);
  Use("a5.imp");
  AddPages(1);
  const std::optional<std::string> text = Assemble();
  ASSERT_TRUE(text) << Messages();
  // The position left as "mt" is the only one not custom. Its line must carry the Template's 148 x
  // 210.
  const std::vector<std::string> empty = ItemLinesNamed(*text, "mt");
  ASSERT_EQ(empty.size(), 1u) << *text;
  EXPECT_NE(empty[0].find(" 100.00 100.00 148.00 210.00 "), std::string::npos) << empty[0];
}

TEST_F(Build, IncludeDirectoryNamesTheFolderOnlyWhenThereIsOne) {
  Write("row2.imp", Row(2));
  Use("row2.imp");
  AddPages(2);
  pub.Pages[1].Directory = "/art/pages";
  options.include_directory = true;
  const std::optional<std::string> text = Assemble();
  ASSERT_TRUE(text) << Messages();
  // With include_directory set, page 2 gets its folder and "/" before its name. Page 1 has no
  // folder and keeps its bare name.
  EXPECT_EQ(ItemNames(*text), (std::vector<std::string>{PageName(1), "/art/pages/" + PageName(2)}));
}

// --- Merge Templates --------------------------------------------------------------------

TEST_F(Build, AMergeTemplateIsFoldedIntoTheTemplateAfterIt) {
  PlaceholderTemplate marks = Row(2);
  // Tagged "merge marks", this Template acts as a merge Template. Its slug items are placed before
  // the page items of the Template that follows it.
  marks.tag = "merge marks";
  marks.names = {{"slug.eps", "slug.eps"}};
  Write("marks.imp", marks);
  Write("row2.imp", Row(2));
  // The merge Template serves twice: each use is folded into its follower.
  Use("marks.imp");
  Use("row2.imp");
  Use("marks.imp");
  Use("row2.imp");
  AddPages(4);
  pub.BindingMethod = kPerfectBind;
  const std::optional<std::string> text = Assemble();
  ASSERT_TRUE(text) << Messages();
  // Each slug item comes directly before the page item of the same position in the following
  // Template.
  EXPECT_EQ(ItemNames(*text),
            (std::vector<std::string>{"slug.eps", PageName(1), "slug.eps", PageName(2), "slug.eps",
                                      PageName(3), "slug.eps", PageName(4)}));
  // The merge Templates write no section of their own; the numbers skip them.
  EXPECT_TRUE(testing::HasLine(*text, "% Default 1 2")) << *text;
  EXPECT_TRUE(testing::HasLine(*text, "% Default 1 4")) << *text;
  EXPECT_EQ(text->find("merge"), std::string::npos);
  // The merged items go on the column of the page after them.
  for (const std::string& line : ItemLinesNamed(*text, "slug.eps")) EXPECT_EQ(line[0], '0');
  EXPECT_TRUE(WorkingCopiesIn(dir.path()).empty());
}

// --- Working copies and the save step ------------------------------------------------

TEST_F(Build, EntriesOfOneTemplateShareAWorkingCopyAndNoneIsLeft) {
  Write("row2.imp", Row(2));
  Write("row4.imp", Row(4));
  Use("row2.imp");
  Use("row4.imp");
  Use("row2.imp");
  AddPages(8);
  pub.BindingMethod = kPerfectBind;
  // A file of another build in the same folder is not touched.
  WriteFile(dir.File("~Vexo001.tmp"), "another build");
  ASSERT_TRUE(Assemble()) << Messages();
  // Entries 0 and 2 use row2.imp and share one working copy, while row4.imp gets its own. Copies
  // are numbered per distinct Template from 001, and the six-character suffix keeps them apart
  // from the existing ~Vexo001.tmp. That file is the only ~Vexo file left and keeps its content.
  EXPECT_EQ(pub.Templates[0].WorkName, pub.Templates[2].WorkName);
  EXPECT_NE(pub.Templates[0].WorkName, pub.Templates[1].WorkName);
  EXPECT_TRUE(std::regex_match(pub.Templates[0].WorkName, std::regex(R"(~Vexo001-.{6}\.tmp)")))
      << pub.Templates[0].WorkName;
  EXPECT_TRUE(std::regex_match(pub.Templates[1].WorkName, std::regex(R"(~Vexo002-.{6}\.tmp)")));
  EXPECT_EQ(WorkingCopiesIn(dir.path()), std::vector<std::string>{"~Vexo001.tmp"});
  EXPECT_EQ(testing::ReadFile(dir.File("~Vexo001.tmp")), "another build");
}

TEST_F(Build, TheSaveDialogNamesThePublicationsTemplate) {
  Write("row2.imp", Row(2));
  Use("row2.imp");
  AddPages(2);
  dialog.answer = dir.File("out.imp");
  ASSERT_TRUE(BuildAndSave()) << Messages();
  ASSERT_EQ(dialog.requests.size(), 1u);
  SaveDialogRequest expected;
  expected.folder = dir.path();
  expected.file_name = ".imp";
  expected.default_extension = ".imp";
  expected.filter = "Folvane Files (*.imp)|*.imp|All Files (*.*)|*.*";
  // The first save has no name yet, so the dialog proposes only ".imp" in the test folder, with
  // the .imp extension and filter.
  EXPECT_EQ(dialog.requests[0], expected);
  // A successful save points both the job's source and the publication's path at the chosen file,
  // and the file holds the two pages.
  EXPECT_EQ(settings.SourcePath, dir.File("out.imp"));
  EXPECT_EQ(pub.PublicationPath, dir.File("out.imp"));
  EXPECT_EQ(ItemNames(testing::ReadFile(dir.File("out.imp"))), PageNames({1, 2}));

  // Saved again, the dialog proposes its name.
  ASSERT_TRUE(BuildAndSave());
  // The second save proposes "out.imp", the name of the file saved before.
  EXPECT_EQ(dialog.requests[1].file_name, "out.imp");
}

TEST_F(Build, ACancelledOrFailedSaveWritesNothingAndLeavesNoWorkingCopy) {
  Write("row2.imp", Row(2));
  Use("row2.imp");
  Use("row2.imp");
  AddPages(4);
  dialog.cancel = true;
  // A cancel returns false without any message and removes the working copies.
  EXPECT_FALSE(BuildAndSave());
  EXPECT_TRUE(WorkingCopiesIn(dir.path()).empty());
  EXPECT_TRUE(op.messages.empty());

  dialog.cancel = false;
  dialog.answer = dir.File("book.imb");  // would be overwritten by the .imb
  // The answer names the job's source book.imb and is refused, and the next answer's folder does
  // not exist. Each tells one message, and book.imb is never created.
  EXPECT_FALSE(BuildAndSave());
  dialog.answer = dir.File("missing/book.imp");
  EXPECT_FALSE(BuildAndSave());
  ASSERT_EQ(op.messages.size(), 2u) << Messages();
  EXPECT_EQ(op.messages[0].title, "ERROR - Saving Template");
  EXPECT_EQ(op.messages[1].text.rfind(dir.File("missing/book.imp"), 0), 0u);
  EXPECT_FALSE(FileExists(dir.File("book.imb")));
  EXPECT_TRUE(WorkingCopiesIn(dir.path()).empty());
}

TEST_F(Build, AMissingTemplateEndsTheBuildWithNoWorkingCopyLeft) {
  Write("row2.imp", Row(2));
  Use("row2.imp");
  pub.Templates.push_back({2, dir.path(), "gone.imp", "", ""});
  AddPages(4);
  EXPECT_FALSE(Assemble());
  ASSERT_EQ(op.messages.size(), 1u);
  // The message is titled "Template Files not found" and its text is the missing file's full path.
  // The working copy made for row2.imp is removed as well.
  EXPECT_EQ(op.messages[0],
            (Message{"Template Files not found", dir.File("gone.imp"), Icon::Error, Buttons::Ok}));
  EXPECT_TRUE(WorkingCopiesIn(dir.path()).empty());
}

TEST_F(Build, TemplatesBesideThePublicationAreFoundThere) {
  Write("row2.imp", Row(2));
  pub.Templates.push_back({2, "/no/such/folder", "row2.imp", "", ""});
  AddPages(2);
  ASSERT_TRUE(Assemble()) << Messages();
  // The entry's folder does not exist but the file lies beside the publication. The build finds it
  // there and rewrites the entry's Directory to that folder.
  EXPECT_EQ(pub.Templates[0].Directory, dir.path());
}

// --- Lists that cannot be built ------------------------------------------------------

struct RefusalCase {
  const char* name;
  void (*set_up)(Build&);
  std::string text;  ///< the message; a leading "*" matches its end only
};

class Refusal : public Build, public ::testing::WithParamInterface<RefusalCase> {};

// Every case has row2.imp, row8.imp and the merge Template marks.imp available. A refusal builds
// nothing, tells one error message and leaves no working copy.
TEST_P(Refusal, IsToldAndBuildsNothing) {
  const RefusalCase& c = GetParam();
  Write("row2.imp", Row(2));
  Write("row8.imp", Row(8));
  PlaceholderTemplate marks = Row(2);
  marks.tag = "merge marks";
  marks.names = {{"slug.eps", "slug.eps"}};
  Write("marks.imp", marks);
  c.set_up(*this);
  EXPECT_FALSE(Assemble());
  ASSERT_EQ(op.messages.size(), 1u) << Messages();
  const std::string& told = op.messages[0].text;
  // A leading "*" is used where only the end of the message is fixed, as in TemplateWithoutHeader.
  // The suffix is then compared against the end of the text told.
  if (c.text[0] == '*') {
    const std::string end = c.text.substr(1);
    EXPECT_TRUE(told.size() >= end.size() && told.compare(told.size() - end.size(), end.size(), end) == 0)
        << told;
  } else {
    EXPECT_EQ(told, c.text);
  }
  EXPECT_EQ(op.messages[0].icon, Icon::Error);
  EXPECT_TRUE(WorkingCopiesIn(dir.path()).empty());
}

// Entry numbers in the messages count from 1. The list allows at most 24 merge Templates and 256
// Templates. Saddle creep needs 8 Template pages in all, and perfect-bind creep needs each
// Template to have 8.
INSTANTIATE_TEST_SUITE_P(
    Lists, Refusal,
    ::testing::Values(
        RefusalCase{"BlankInCutNStack",
                    [](Build& b) {
                      b.pub.BindingMethod = kCutNStack;
                      b.Use("row2.imp");
                      b.UseBlank();
                      b.AddPages(3);
                    },
                    "The BLANK entry 2 cannot stand in a CutNStack Template list: it would shift "
                    "the stacks of every Template after it. Remove it or choose another binding "
                    "method."},
        RefusalCase{"BlankOfTwoPages",
                    [](Build& b) {
                      b.pub.Templates.push_back({2, "", "BLANK", "", ""});
                      b.AddPages(2);
                    },
                    "The BLANK entry 1 takes 2 pages; a BLANK entry takes exactly one."},
        RefusalCase{"MergeBeforeBlank",
                    [](Build& b) {
                      b.Use("marks.imp");
                      b.UseBlank();
                      b.AddPages(1);
                    },
                    "The merge Template marks.imp (entry 1) is followed by a BLANK entry: there is "
                    "no Template to merge it into."},
        RefusalCase{"MergeLast",
                    [](Build& b) {
                      b.Use("row2.imp");
                      b.Use("marks.imp");
                      b.AddPages(2);
                    },
                    "The merge Template marks.imp (entry 2) is the last of the list: there is no "
                    "Template to merge it into."},
        RefusalCase{"MergeInCutNStack",
                    [](Build& b) {
                      b.pub.BindingMethod = kCutNStack;
                      b.Use("marks.imp");
                      b.Use("row2.imp");
                      b.AddPages(2);
                    },
                    "The merge Template marks.imp (entry 1) cannot stand in a CutNStack Template "
                    "list: it would shift the stacks of every Template after it."},
        RefusalCase{"TooManyMerges",
                    [](Build& b) {
                      // Twenty-five merge and row2 pairs give one merge Template over the limit of
                      // 24. The 50 pages cover the placeholders.
                      for (int i = 0; i < 25; ++i) {
                        b.Use("marks.imp");
                        b.Use("row2.imp");
                      }
                      b.AddPages(50);
                    },
                    "The list has 25 merge Templates; a publication takes at most 24."},
        RefusalCase{"SaddleCreepUnderEightPages",
                    [](Build& b) {
                      // Three two-page Templates give only 6 Template pages, below the 8 saddle
                      // creep needs.
                      b.Use("row2.imp", 3);
                      b.AddPages(6);
                      b.pub.CreepText = "1";
                    },
                    "The creep of 1 mm cannot be spread over 6 Template pages: saddle-stitch creep "
                    "needs at least 8."},
        RefusalCase{"PerfectCreepSmallTemplate",
                    [](Build& b) {
                      b.pub.BindingMethod = kPerfectBind;
                      b.Use("row8.imp");
                      b.Use("row2.imp");
                      b.AddPages(10);
                      b.pub.CreepText = "0.5";
                    },
                    "The creep of 0.5 mm cannot be spread over Template row2.imp (entry 2) of 2 "
                    "pages: perfect-bind creep needs Templates of at least 8 pages."},
        RefusalCase{"CutNStackWithoutPages",
                    [](Build& b) {
                      b.pub.BindingMethod = kCutNStack;
                      // A count of 0 gives the only Template no publication pages, which CutNStack
                      // refuses.
                      b.pub.Templates.push_back({0, b.dir.path(), "row2.imp", "", ""});
                    },
                    "CutNStack needs Templates with publication pages: no Template of the list has "
                    "any."},
        RefusalCase{"PlaceholderBeyondThePages",
                    [](Build& b) {
                      b.pub.BindingMethod = kPerfectBind;
                      b.Use("row8.imp");
                      // row8.imp carries #1 to #8, but only 4 pages exist. #5 is the first
                      // placeholder to fall outside them.
                      b.AddPages(4);
                    },
                    "The placeholder \"#5\" of Template row8.imp (entry 1) falls on page 5, outside "
                    "the 4 pages of the publication."},
        RefusalCase{"TooManyTemplates",
                    [](Build& b) {
                      // 257 BLANK entries are one over the limit of 256.
                      b.pub.Templates.assign(257, {1, "", "BLANK", "", ""});
                    },
                    "The publication has 257 Templates; a publication holds at most 256."},
        RefusalCase{"TemplateWithoutHeader",
                    [](Build& b) {
                      // A body written by hand, without the header lines the Template code writes.
                      WriteFile(b.dir.File("body.imp"),
                                "VexoV6.0\r\n% Default 1\r\n  902 297.00 / 0   317 440.00 \\\r\n"
                                "3 100.00 100.00 210.00 297.00  0.00  0.00 000 000.00  0.00 10.00 "
                                "10.00 10.00 \"#1\"\r\n");
                      b.Use("body.imp");
                      b.AddPages(1);
                    },
                    "*\r\nThe Template has no header lines: only a Template saved by the Template "
                    "editor can serve a publication. Open and save it in the Template editor."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace folvane
