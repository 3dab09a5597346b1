// Whole imposition runs compared byte for byte with golden jobs: film, custom and
// predefined plates, proofs on A4 and A3, separations with segment and strip
// colour bars, test mode, line mode, empty positions, one output per section or
// one for all. Every golden job is also read by Ghostscript, which must reach
// every page without an error. The header date is pinned (the instant 0 in UTC)
// and the program version is fixed, so the jobs are reproducible. Set
// FOLVANE_REGENERATE_GOLDENS=1 to rewrite the goldens from the code, then read the
// diff.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/paths.h"
#include "core/text.h"
#include "engine/run_support.h"

namespace folvane {
namespace {

using testing::CountOf;
using testing::ExpectGolden;
using testing::GhostscriptPath;
using testing::GhostscriptRun;
using testing::HasLine;
using testing::JobRun;
using testing::ReadFile;
using testing::ReadWithGhostscript;

void CustomPlate(JobSettings& s) {
  s.PlateSelection = 1;
  s.BorderOrGrip = 40;
  s.SetterWidth = 510;
  s.SetterDepth = 400;
  s.CustomGripEdge = kGripBottom;
}

/// The `n`th predefined plate of the settings (1-based), as job setup chooses it.
void PredefinedPlate(JobSettings& s, int n) {
  s.PlateSelection = n + 1;
  s.BorderOrGrip = s.PlateGrip;
  s.SetterWidth = s.PlateSetterW;
  s.SetterDepth = s.PlateSetterD;
  s.CustomGripEdge = s.PlateGripEdge;
}

void Proof(JobSettings& s, int size) {
  s.ProofMode = true;
  s.ProofSize = size;
}

struct GoldenCase {
  const char* name;
  const char* fixture;  ///< Template in fixtures/jobs, without ".imp"
  void (*configure)(JobSettings&);
  std::vector<std::string> outputs;  ///< every file the run leaves in the destination
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

const GoldenCase kGoldenCases[] = {
    // Two sections, one file each (no plate colours); the colour bar page of the
    // film job is the colour bar file; section 2 has a BLANK and an "mt" position.
    {"film_separate",
     "book",
     [](JobSettings& s) { s.SeparateFiles = true; },
     {"book01.imf", "book02.imf"}},
    // The same sheets one after the other in one output.
    {"film_one_file", "book", [](JobSettings& s) { s.SeparateFiles = false; }, {"book.imf"}},
    {"custom_plate",
     "leaf",
     [](JobSettings& s) {
       s.SeparateFiles = false;
       CustomPlate(s);
       s.AutoRotate = true;
       s.PsVersion = 0;
     },
     {"leaf.imf"}},
    {"predefined_plate",
     "leaf",
     [](JobSettings& s) {
       s.SeparateFiles = false;
       PredefinedPlate(s, 2);
       s.AutoRotate = true;
       s.PsVersion = 2;
     },
     {"leaf.imf"}},
    {"proof_a4_film",
     "leaf",
     [](JobSettings& s) {
       s.SeparateFiles = false;
       Proof(s, 0);
     },
     {"leaf.prf"}},
    {"proof_a3_film",
     "leaf",
     [](JobSettings& s) {
       s.SeparateFiles = false;
       Proof(s, 1);
     },
     {"leaf.prf"}},
    {"proof_a4_custom_plate",
     "leaf",
     [](JobSettings& s) {
       s.SeparateFiles = false;
       CustomPlate(s);
       Proof(s, 0);
     },
     {"leaf.prf"}},
    {"proof_a3_predefined_plate",
     "leaf",
     [](JobSettings& s) {
       s.SeparateFiles = false;
       PredefinedPlate(s, 1);
       Proof(s, 1);
     },
     {"leaf.prf"}},
    // Four plate colours from the sheet lines: segment bars, one screen per sheet
    // at the section's angle, the separation init file before every item.
    {"separations_segment",
     "sep4",
     [](JobSettings& s) {
       s.SeparateFiles = false;
       s.CompCheck = false;
     },
     {"sep4.imf"}},
    // Three plate colours: strip bars.
    {"separations_strip",
     "sep3",
     [](JobSettings& s) {
       s.SeparateFiles = false;
       s.CompCheck = false;
     },
     {"sep3.imf"}},
    // Labels instead of pages, also for a missing page and the empty positions;
    // the colour bar is drawn.
    {"test_mode", "test", [](JobSettings& s) { s.TestTemplate = true; }, {"test01.imf"}},
    // Line by line, with the OPI comments corrected.
    {"line_mode",
     "opi",
     [](JobSettings& s) {
       s.SeparateFiles = false;
       s.OpiCheck = true;
     },
     {"opi.imf"}},
};

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class GoldenJobTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenJobTest, MatchesTheGoldenJobAndGhostscriptReadsIt) {
  const GoldenCase& c = GetParam();
  JobRun run;
  run.UseFixture(c.fixture);
  c.configure(run.settings);
  ASSERT_TRUE(run.Run()) << run.Messages();
  EXPECT_TRUE(run.state.RunOk);
  ASSERT_EQ(run.op.messages.size(), 1u) << run.Messages();
  EXPECT_EQ(run.op.messages[0], (Message{"COMPLETED IMPOSITION", run.settings.SourcePath,
                                         Icon::Information, Buttons::Ok}));
  EXPECT_TRUE(run.window.Logged("IMPOSITION COMPLETED SUCCESSFULLY!"));
  EXPECT_EQ(FilesIn(run.out), std::set<std::string>(c.outputs.begin(), c.outputs.end()));

  const bool have_gs = !GhostscriptPath().empty();
  for (const std::string& output : c.outputs) {
    SCOPED_TRACE(output);
    const std::string job = run.ReadOutput(output);
    ExpectGolden(std::string(c.name) + "_" + output, job);
    if (!have_gs) continue;
    const GhostscriptRun gs = ReadWithGhostscript(run.Output(output), run.dir);
    EXPECT_EQ(gs.status, 0) << gs.messages;
    EXPECT_EQ(gs.messages.find("Error"), std::string::npos) << gs.messages;
    // Every item announced itself, and every sheet was shown.
    EXPECT_EQ(CountOf(gs.messages, "Ripping file - "), CountOf(job, "(Ripping file - "))
        << gs.messages;
    EXPECT_EQ(gs.pages, CountOf(job, "%!PS-Adobe-3.0\r\n"));
  }
  if (!have_gs) GTEST_SKIP() << "Ghostscript (gs) is not installed; only the bytes were compared";
}

INSTANTIATE_TEST_SUITE_P(Jobs, GoldenJobTest, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The run's sequence, seen in the golden runs -------------------------------------

/// Offsets of every occurrence of `part`.
std::vector<std::size_t> Positions(const std::string& text, const std::string& part) {
  std::vector<std::size_t> at;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
    at.push_back(p);
  return at;
}

TEST(RunSequence, EverySheetHasItsHeaderItsItemsInOrderAndItsShowpage) {
  JobRun run;
  run.UseFixture("book");
  run.settings.SeparateFiles = false;
  ASSERT_TRUE(run.Run()) << run.Messages();
  const std::string job = run.ReadOutput("book.imf");

  // Two sheets, each a document of its own ending in showpage and an empty line.
  const auto headers = Positions(job, "%!PS-Adobe-3.0\r\n");
  const auto showpages = Positions(job, "\r\nshowpage\r\n\r\n");
  ASSERT_EQ(headers.size(), 2u);
  ASSERT_EQ(showpages.size(), 2u);
  EXPECT_EQ(headers[0], 0u);  // no job start code on a destination without one
  EXPECT_LT(headers[0], showpages[0]);
  EXPECT_LT(showpages[0], headers[1]);
  EXPECT_LT(headers[1], showpages[1]);
  // After the last showpage only the job end: the Ctrl-D of a destination without
  // a printer description.
  EXPECT_EQ(job.substr(showpages[1]), "\r\nshowpage\r\n\r\n\x04");
  // The items of each sheet in the Template's order, each between its page setup
  // and its trailer; the sheet's prolog closes at the first item's variable block.
  const std::vector<std::string> names = {"colourbar.eps", "p1.eps", "p2.eps", "p3.eps",
                                          "colourbar.eps", "p4.eps", "BLANK",  "mt"};
  const auto rips = Positions(job, "(Ripping file - ");
  const auto trailers = Positions(job, "%%EOF\r\nend\r\nclear\r\n");
  ASSERT_EQ(rips.size(), names.size());
  ASSERT_EQ(trailers.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string rip = "(Ripping file - " + names[i] + ") = flush\r\n";
    EXPECT_EQ(job.compare(rips[i], rip.size(), rip), 0) << i;
    EXPECT_LT(rips[i], trailers[i]);
    if (i + 1 < names.size()) {
      EXPECT_LT(trailers[i], rips[i + 1]);
    }
    EXPECT_NE(job.find("/pagename (" + names[i] + ") def\r\n", trailers[i]), std::string::npos);
  }
  EXPECT_LT(trailers[3], showpages[0]);
  EXPECT_LT(showpages[0], rips[4]);
  // The sheet setup once per sheet, the variable block once per item.
  EXPECT_EQ(CountOf(job, "\r\n/mediawidth "), 2);
  EXPECT_EQ(CountOf(job, "\r\n/maxcrop 003.00 def\r\n"), 8);
  EXPECT_EQ(CountOf(job, "/startctmx matrix currentmatrix def"), 8);  // every item closes a column
  // The signature title follows the section lines.
  EXPECT_NE(job.find("\t([book.imp Default 1]) show"), std::string::npos);
  EXPECT_NE(job.find("\t([book.imp Inner 2]) show"), std::string::npos);
  // BLANK and mt copy nothing: their page setup is followed by the trailer at once.
  for (std::size_t i : {6u, 7u}) {
    const std::size_t end_of_rip = job.find("\r\n", rips[i]) + 2;
    EXPECT_EQ(end_of_rip, trailers[i]) << names[i];
  }
  // The film colour bar page is the colour bar file of the install folder.
  const std::string bar = ReadFile(testing::FixtureInstallDir() + "/colourbar.eps");
  EXPECT_EQ(CountOf(job, bar), 2);
  // Log lines of the run, in the order the items were read.
  EXPECT_TRUE(run.window.Logged("Postscript Resource Loading Page: 8"));
  EXPECT_TRUE(run.window.Logged("Finalised Resource file Page: 8"));
  EXPECT_TRUE(run.window.Logged("Inner 2"));
}

TEST(RunSequence, SeparateFilesAreNumberedPerSectionAndEachIsAWholeJob) {
  JobRun run;
  run.UseFixture("book");
  run.settings.SeparateFiles = true;
  ASSERT_TRUE(run.Run()) << run.Messages();
  for (const char* name : {"book01.imf", "book02.imf"}) {
    SCOPED_TRACE(name);
    const std::string job = run.ReadOutput(name);
    EXPECT_EQ(job.rfind("%!PS-Adobe-3.0\r\n", 0), 0u);
    EXPECT_EQ(CountOf(job, "%!PS-Adobe-3.0\r\n"), 1);
    EXPECT_EQ(CountOf(job, "\r\nshowpage\r\n\r\n"), 1);
    EXPECT_EQ(job.substr(job.size() - 13), "showpage\r\n\r\n\x04");
  }
  EXPECT_NE(run.ReadOutput("book01.imf").find("(Ripping file - p1.eps)"), std::string::npos);
  EXPECT_EQ(run.ReadOutput("book01.imf").find("(Ripping file - p4.eps)"), std::string::npos);
  EXPECT_NE(run.ReadOutput("book02.imf").find("(Ripping file - p4.eps)"), std::string::npos);
  // The run window showed the run's name, then each section's.
  EXPECT_EQ(run.window.destinations,
            (std::vector<std::string>{run.Output("book.imf"), run.Output("book01.imf"),
                                      run.Output("book02.imf")}));
}

TEST(RunSequence, OnlyTheSelectedSectionsAreImposed) {
  JobRun run;
  run.UseFixture("book");
  run.settings.AllProcess = false;
  run.settings.ProcessQueue = "2";
  ASSERT_TRUE(run.Run()) << run.Messages();
  EXPECT_FALSE(FileExists(run.Output("book01.imf")));
  // Section 2 is the same bytes as in a run of all sections.
  JobRun all;
  all.UseFixture("book");
  ASSERT_TRUE(all.Run()) << all.Messages();
  EXPECT_TRUE(run.ReadOutput("book02.imf") == all.ReadOutput("book02.imf"));
  EXPECT_FALSE(run.window.Logged("Printing Sect 1"));
  EXPECT_TRUE(run.window.Logged("Printing Sect 2"));
}

TEST(RunSequence, SeparationsCarryTheSectionsColoursAnglesAndBars) {
  const struct {
    const char* fixture;
    std::vector<std::string> colours;
    std::vector<int> angles;
  } cases[] = {
      {"sep4", {"Cyan", "Magenta", "Yellow", "Black"}, {15, 75, 0, 45}},
      {"sep3", {"Cyan", "Magenta", "Yellow"}, {15, 75, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    JobRun run;
    run.UseFixture(c.fixture);
    run.settings.SeparateFiles = false;
    run.settings.CompCheck = false;
    ASSERT_TRUE(run.Run()) << run.Messages();
    const std::string job = run.ReadOutput(std::string(c.fixture) + ".imf");
    const int total = static_cast<int>(c.colours.size());
    const int type = total <= 3 ? 1 : 0;  // strip up to three colours, else segments
    EXPECT_EQ(CountOf(job, "%%BeginResource: PlateColorBar Version 1.0\r\n"), total);
    EXPECT_EQ(CountOf(job, "%!PS\n% Test fixture: separation init"), 3 * total);  // every item
    const auto sheets = Positions(job, "%!PS-Adobe-3.0\r\n");
    ASSERT_EQ(sheets.size(), c.colours.size());
    for (int i = 0; i < total; ++i) {
      const std::size_t from = sheets[static_cast<std::size_t>(i)];
      const std::size_t to = i + 1 < total ? sheets[static_cast<std::size_t>(i) + 1] : job.size();
      const std::string sheet = job.substr(from, to - from);
      const std::string& colour = c.colours[static_cast<std::size_t>(i)];
      EXPECT_TRUE(HasLine(sheet, Format("%d %d %d DrawPlateColour", type, total, i + 1)));
      EXPECT_TRUE(HasLine(sheet, "/KVPlateColour (" + colour + ") def"));
      EXPECT_EQ(CountOf(sheet, "%%PlateColor: " + colour + "\r\n"), 3);
      EXPECT_TRUE(
          HasLine(sheet, Format("%5.2f %%enter new ANGLE here if required",
                                static_cast<double>(c.angles[static_cast<std::size_t>(i)]))));
      EXPECT_TRUE(HasLine(sheet, "150.00 %enter new screen ruling here if required"));
      EXPECT_EQ(sheet.find("setcolorscreen}if"), std::string::npos);
    }
  }
}

TEST(RunSequence, LineModeCorrectsTheOpiCommentsAndKeepsEveryOtherByte) {
  JobRun run;
  run.UseFixture("opi");
  run.settings.SeparateFiles = false;
  run.settings.OpiCheck = true;
  ASSERT_TRUE(run.Run()) << run.Messages();
  const std::string job = run.ReadOutput("opi.imf");
  std::string page = ReadFile(run.dir.File("opi.eps"));
  page.replace(page.find("%%CompFileType: Lineart"), 2, "%%%");
  page.replace(page.find("%%CompFileType: Grey"), 2, "%%%");
  EXPECT_NE(job.find("(Ripping file - opi.eps) = flush\r\n" + page + "%%EOF\r\n"),
            std::string::npos);
  EXPECT_EQ(std::count(run.window.lines.begin(), run.window.lines.end(), "OPI comment corrected"),
            2);
  // The other page has no such comment and comes through as it is.
  EXPECT_NE(job.find(ReadFile(run.dir.File("p1.eps"))), std::string::npos);
}

TEST(RunSequence, TestModeLabelsEveryPositionButDrawsTheColourBar) {
  JobRun run;
  run.UseFixture("test");
  run.settings.TestTemplate = true;
  ASSERT_TRUE(run.Run()) << run.Messages();
  const std::string job = run.ReadOutput("test01.imf");
  for (const char* name : {"p1.eps", "missing.eps", "BLANK", "mt"}) {
    EXPECT_NE(job.find(Format("   /pagename (%s) def\r\n\tpagename dup stringwidth", name)),
              std::string::npos)
        << name;
  }
  EXPECT_EQ(job.find("0.20 setgray"), std::string::npos);  // p1's own content
  EXPECT_NE(job.find(ReadFile(testing::FixtureInstallDir() + "/colourbar.eps")), std::string::npos);
}

}  // namespace
}  // namespace folvane
