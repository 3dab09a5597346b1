// Handing jobs to Ghostscript: the sheet's size from the job, the commands, and
// real distilling and rendering of an imposed job larger than A4 with a turned row.
#include "output/ghostscript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/paths.h"
#include "support/grey_image.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::GreyImage;
using testing::ParsePgm;
using testing::ReadFile;
using testing::RunCli;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

// Each case expects the sheet's width and height from the first usable %%BoundingBox. An "(atend)"
// box is passed over. An offset box 10 20 110 220 gives 100 x 200. A marker that does not begin
// its line, or a box with no area, gives no size.
TEST(SheetSize, IsTheFirstBoundingBoxOfTheJob) {
  const struct {
    const char* name;
    std::string head;
    std::optional<SheetSize> size;
  } cases[] = {
      {"plain", "%!PS-Adobe-3.0\r\n%%BoundingBox: 0 0  1279  1783\r\n", SheetSize{1279, 1783}},
      {"after_job_control",
       "\x1b%-12345X@PJL JOB\n@PJL ENTER LANGUAGE = POSTSCRIPT\n%!PS-Adobe-3.0\r\n"
       "%%BoundingBox: 0 0   230   921\r\n%%BoundingBox: 0 0 10 10\r\n",
       SheetSize{230, 921}},
      {"atend_first", "%!PS\n%%BoundingBox: (atend)\n%%BoundingBox: 0 0 100 200\n",
       SheetSize{100, 200}},
      {"offset_box", "%%BoundingBox: 10 20 110 220\n", SheetSize{100, 200}},
      {"none", "%!PS-Adobe-3.0\n%%Pages: 1\n", std::nullopt},
      {"inside_a_line", "% not %%BoundingBox: 0 0 5 5\n", std::nullopt},
      {"no_area", "%%BoundingBox: 0 0 0 0\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SheetSizeFromJobText(c.head), c.size) << c.name;
}

// Each command fixes the device size in points, and -dAutoRotatePages=/None keeps Ghostscript from
// turning the page.
TEST(GhostscriptCommands, GiveTheSheetAFixedUnturnedPage) {
  EXPECT_EQ(DistillCommand("/jobs/book.tmp", "/jobs/book.pdf", SheetSize{902, 1247}),
            (std::vector<std::string>{"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                      "-sDEVICE=pdfwrite", "-dDEVICEWIDTHPOINTS=902",
                                      "-dDEVICEHEIGHTPOINTS=1247", "-dFIXEDMEDIA",
                                      "-dAutoRotatePages=/None", "-sOutputFile=/jobs/book.pdf",
                                      "/jobs/book.tmp"}));
  // The final 2 selects one page, giving both FirstPage and LastPage. The input "-job.imf" gets
  // "./" so it is not read as a switch, and the % in the output name is doubled.
  EXPECT_EQ(RenderCommand("-job.imf", "100% sheet.png", 72, SheetSize{595.5, 842}, "png16m", 2),
            (std::vector<std::string>{"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                      "-sDEVICE=png16m", "-dDEVICEWIDTHPOINTS=595.5",
                                      "-dDEVICEHEIGHTPOINTS=842", "-dFIXEDMEDIA",
                                      "-dAutoRotatePages=/None", "-r72", "-dFirstPage=2",
                                      "-dLastPage=2", "-sOutputFile=100%% sheet.png",
                                      "./-job.imf"}));
  // Without a size only the turning is switched off.
  EXPECT_EQ(SheetArguments(std::nullopt), std::vector<std::string>{"-dAutoRotatePages=/None"});
  // With true, the %03d pattern is kept and only the lone % is doubled. Compare the default on the
  // later line, where "%d" itself becomes "%%d".
  EXPECT_EQ(OutputFileArgument("p%03d-100%.pgm", true), "p%03d-100%%.pgm");
  // Names Ghostscript would take for a pipe, a device, a switch or a file of arguments.
  EXPECT_EQ(OutputFileArgument("|lpr"), "./|lpr");
  EXPECT_EQ(OutputFileArgument("%pipe%x"), "./%%pipe%%x");
  EXPECT_EQ(DistillCommand("@args", "-o.pdf", std::nullopt).back(), "./@args");
  // end()[-2] is the argument just before the input file, which is the output file setting.
  EXPECT_EQ(DistillCommand("@args", "-o.pdf", std::nullopt).end()[-2], "-sOutputFile=./-o.pdf");
  // All of Ghostscript's messages when they are to be shown.
  EXPECT_EQ(DistillCommand("a", "b", std::nullopt, false)[1], "-dSAFER");
  EXPECT_EQ(OutputFileArgument("p%d.pgm"), "p%%d.pgm");
}

/// The sample book's first sheet, imposed by folvane-cli: 1279 x 1783 points with
/// a row of pages turned head to head.
std::string ImposeSampleBook(const TempDir& dir) {
  const auto result = RunCli({"--install-dir", FOLVANE_SHARE, "impose",
                              std::string(FOLVANE_SHARE) + "/samples/book.imp", "--dest",
                              dir.path(), "--yes", "--quiet"});
  EXPECT_EQ(result.status, 0) << result.err;
  // Returns the path of the first sheet's job, which the impose run writes as book01.imf.
  return dir.File("book01.imf");
}

GreyImage Render(const std::string& file, const std::optional<SheetSize>& size,
                 const TempDir& dir, const std::string& name) {
  std::vector<std::string> argv = RenderCommand(file, dir.File(name), 72, size, "pgmraw");
  // Replaces the first argument with /usr/bin/gs, so the test runs that program directly.
  argv[0] = "/usr/bin/gs";
  const auto result = RunProgram(argv);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  GreyImage image;
  EXPECT_TRUE(ParsePgm(ReadFile(dir.File(name)), image)) << name;
  return image;
}

std::string PdfInfo(const std::string& pdf) {
  const auto result = RunProgram({"/usr/bin/pdfinfo", pdf});
  EXPECT_EQ(result.status, 0) << result.err;
  return result.out;
}

TEST(Distilling, ASheetLargerThanA4WithATurnedRowKeepsItsSizeAndIsNotTurned) {
  TempDir dir;
  const std::string job = ImposeSampleBook(dir);
  // The size read from the job file must match what the impose run is known to produce before
  // distilling is checked.
  ASSERT_EQ(SheetSizeOfJob(job), (SheetSize{1279, 1783}));
  SystemProgramRunner runner;
  const std::string pdf = dir.File("book01.pdf");
  const GhostscriptReport report = DistilJob(runner, job, pdf);
  ASSERT_TRUE(report.ok) << report.error;
  // sized is true when the report says a sheet size was found for the job.
  EXPECT_TRUE(report.sized);

  const std::string info = PdfInfo(pdf);
  // These strings follow pdfinfo's column spacing, so any change in padding makes the find fail.
  EXPECT_NE(info.find("Page size:       1279 x 1783 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page rot:        0"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;

  // The PDF shows what the job itself shows, block by block.
  const GreyImage from_job = Render(job, SheetSize{1279, 1783}, dir, "job.pgm");
  // The PDF is rendered without a size because its page already carries 1279 x 1783.
  const GreyImage from_pdf = Render(pdf, std::nullopt, dir, "pdf.pgm");
  ASSERT_EQ(from_job.width, from_pdf.width);
  ASSERT_EQ(from_job.height, from_pdf.height);
  // Compares 16 x 16 block averages rather than single pixels. For example, a block whose sums
  // differ by 2048 across 256 pixels scores 8, the largest allowed. Partial blocks at the right
  // and bottom edges are skipped.
  constexpr int kBlock = 16;
  int worst = 0;
  for (int by = 0; by + kBlock <= from_job.height; by += kBlock)
    for (int bx = 0; bx + kBlock <= from_job.width; bx += kBlock) {
      long a = 0, b = 0;
      for (int y = by; y < by + kBlock; ++y)
        for (int x = bx; x < bx + kBlock; ++x) {
          a += from_job.At(x, y);
          b += from_pdf.At(x, y);
        }
      worst = std::max(worst, static_cast<int>(std::labs(a - b) / (kBlock * kBlock)));
    }
  EXPECT_LE(worst, 8) << "the distilled sheet differs from the job's own rendering";
  // Nothing but the PDF is left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().rfind(".book01.pdf", 0), std::string::npos);
}

TEST(Distilling, AJobGhostscriptCannotReadLeavesNoPdf) {
  TempDir dir;
  const std::string job = dir.File("bad.imf");
  // The undefined operator makes Ghostscript fail after the job's header has been read.
  WriteFile(job, "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\nnosuchoperator\n");
  SystemProgramRunner runner;
  const GhostscriptReport report = DistilJob(runner, job, dir.File("bad.pdf"));
  EXPECT_FALSE(report.ok);
  EXPECT_NE(report.error.find("Ghostscript failed"), std::string::npos) << report.error;
  EXPECT_NE(report.error.find("undefined"), std::string::npos) << report.error;
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);  // the job alone
}

TEST(Rendering, TheCommandLineRendersASheetAtItsSize) {
  TempDir dir;
  const std::string job = ImposeSampleBook(dir);
  const auto result = RunCli({"render", job, "-o", dir.File("sheet.png"), "--dpi", "18"});
  ASSERT_EQ(result.status, 0) << result.err;
  // On success the command line prints the path of the file it wrote.
  EXPECT_EQ(result.out, dir.File("sheet.png") + "\n");
  const std::string png = ReadFile(dir.File("sheet.png"));
  ASSERT_GT(png.size(), 24u);
  // The PNG's header holds width and height: 1279 x 1783 points at 18 dpi.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  // 1279 points at 18 dpi is 1279 * 18 / 72 = 319.75, expected as 320. Height 1783 gives 445.75,
  // expected as 446.
  EXPECT_EQ(be32(16), 320);
  EXPECT_EQ(be32(20), 446);

  const auto missing = RunCli({"render", dir.File("none.imf"), "-o", dir.File("x.png")});
  // A missing job ends with status 1 and creates no output file.
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(FileExists(dir.File("x.png")));
}

}  // namespace
}  // namespace folvane
