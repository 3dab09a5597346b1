/*
 * Tests that index a Template's sections, taking each section's plate colour from its sheet line
 * or else from the first of its page files that the reader answers for. They also test that the
 * colours and screen angles are written back into the sheet lines, and they check the
 * DrawPlateColour call, the bar resource and how page paths are resolved. FakeColours stands in
 * for the page reader and records each path it is asked for. Fixture binds the settings, run
 * state, section table and recorders into one PlateColourContext. AddPlateColours writes what
 * IndexColours left in the sections, so the round-trip test runs them in that order.
 */
#include "engine/plate_colours.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "core/paths.h"
#include "support/recording_operator.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::MakeSocketFile;
using testing::ReadFile;
using testing::RecordingOperator;
using testing::RecordingProgress;
using testing::RecordingRunLog;
using testing::TempDir;
using testing::WriteFile;

/// Answers from a table of page file names; records what it was asked.
class FakeColours final : public PageColourReader {
 public:
  // Looks the page up by the name part of its path, so the folder that IndexColours puts in front
  // plays no part. A name missing from the table returns false. An empty entry returns true but
  // leaves colour untouched, like a page file without a colour comment.
  bool ReadPlateColour(const std::string& path, std::string& colour) override {
    asked.push_back(path);
    const auto it = colours.find(NamePart(path));
    if (it == colours.end()) return false;
    if (!it->second.empty()) colour = it->second;
    return true;
  }
  std::map<std::string, std::string> colours;  // name -> colour ("" : no comment)
  // Paths in the order they were asked, so tests can show which page files were opened and which
  // were skipped.
  std::vector<std::string> asked;
};

// A version 6 item line with the scale pair 100 100 and a 210 x 297 page at angle 090, tswidth 10
// and tewidth 0. For a position 3 item this gives the ImpositionDepth of 10 + 0 + 297 that the
// tests expect.
std::string Item(int position, const char* name) {
  return std::to_string(position) +
         " 100.00 100.00 210.00 297.00  0.00  0.00 090 210.00 10.00  0.00 10.00  0.00 \"" + name +
         "\"\r\n";
}

/// An item line without the scale pair, as a body without "/" lines has them.
std::string PlainItem(int position, const char* name) {
  // The same fields as Item with no scale pair and an unquoted name, so bodies without "/" lines
  // can be built.
  return std::to_string(position) + " 210.00 297.00  0.00  0.00 090 210.00 10.00  0.00 10.00  0.00 " +
         name + "\r\n";
}

// The version line and the two "/" lines come before the body. A first section with no "%" line of
// its own therefore starts at kHeader.size().
const std::string kHeader =
    "VexoV6.0\r\n"
    "/ \"Default\" \"mt\" 0 0 0 0 0 0 4 3 2 4 2 2 2 2 297.0 210.0\r\n"
    "/  0 0 0 0\r\n";

// Sig2's sheet line already names Magenta at 75, so it needs no page file. Sig3's first item is
// "mt", which is never indexed, so Sig3 has to take its colour from e.eps.
std::string ThreeSections() {
  return kHeader + "% Sig1 1\r\n 1250 420.00 / 0   440 614.00 \\\r\n" + Item(0, "a.eps") +
         Item(3, "b.eps") + "% Sig2 2\r\n 1250 420.00 / 0   440 614.00 \"Magenta\" 75 \\\r\n" +
         Item(0, "c.eps") + Item(3, "d.eps") + "% Sig3 3\r\n 1250 420.00 / 1   440 614.00 \\\r\n" +
         Item(0, "mt") + Item(3, "e.eps");
}

struct Fixture {
  JobSettings settings;
  RunState state;
  Sections sections;
  RecordingOperator op;
  RecordingRunLog log;
  RecordingProgress progress;
  // Declared last so that every member it binds by reference has been constructed before it.
  PlateColourContext context{settings, state, sections, op, log, progress};
};

TEST(IndexColours, TakesColoursFromSheetLinesAndPageFiles) {
  TempDir dir;
  const std::string text = ThreeSections();
  WriteFile(dir.File("book.imp"), text);
  FakeColours reader;
  reader.colours = {{"a.eps", "Cyan"}, {"b.eps", "Black"}, {"e.eps", ""}, {"c.eps", "Black"}};
  Fixture f;
  std::string path = dir.File("book");
  // The path is given without an extension; IndexColours adds ".imp" and writes the full name back
  // into path.
  ASSERT_TRUE(IndexColours(path, f.context, reader));
  EXPECT_EQ(path, dir.File("book.imp"));
  EXPECT_EQ(f.state.SectionCount, 3);
  // The first page file with a colour settles the section; a sheet-line colour
  // needs no page file; MT is never indexed.
  EXPECT_EQ(reader.asked, (std::vector<std::string>{dir.File("a.eps"), dir.File("e.eps")}));
  // Sig1 stops after a.eps, so b.eps is never asked. e.eps answers true with no colour, which
  // leaves Sig3 with an empty colour and angle -1, and keeps it out of PlateColours.
  EXPECT_EQ(f.sections.At(0).Colour, "Cyan");
  EXPECT_EQ(f.sections.At(1).Colour, "Magenta");
  EXPECT_EQ(f.sections.At(2).Colour, "");
  EXPECT_EQ(f.sections.At(0).Angle, 15);
  EXPECT_EQ(f.sections.At(1).Angle, 75);
  EXPECT_EQ(f.sections.At(2).Angle, -1);
  EXPECT_EQ(f.settings.PlateColours, (std::vector<std::string>{"15   Cyan", "75   Magenta"}));
  // Offsets are the byte positions of each section's "%" line in the file text. FirstPage counts
  // the items in the sections before it: 0, 2 and then 4.
  EXPECT_EQ(f.sections.At(0).Offset, text.find("% Sig1"));
  EXPECT_EQ(f.sections.At(1).Offset, text.find("% Sig2"));
  EXPECT_EQ(f.sections.At(2).Offset, text.find("% Sig3"));
  EXPECT_EQ(f.sections.At(1).FirstPage, 2);
  EXPECT_EQ(f.sections.At(2).FirstPage, 4);
  EXPECT_EQ(f.state.SheetLineWidth, 1250);
  EXPECT_EQ(f.state.ImpositionDepth, 10.0 + 0.0 + 297.0);  // turned: tswidth + tewidth + fdepth
  EXPECT_EQ(SectionCountText(f.state.SectionCount), "Total Sections: = 3");
  EXPECT_TRUE(f.op.messages.empty());
}

TEST(IndexColours, StopLeavesTheRemainingSectionsWithoutPageColours) {
  TempDir dir;
  WriteFile(dir.File("book.imp"), ThreeSections());
  FakeColours reader;
  reader.colours = {{"a.eps", "Cyan"}, {"e.eps", "Yellow"}};
  Fixture f;
  // Progress asks to stop before any page file is read. The sheet-line colour is still taken, and
  // IndexColours still returns true.
  f.progress.stop_after = 0;
  std::string path = dir.File("book.imp");
  ASSERT_TRUE(IndexColours(path, f.context, reader));
  EXPECT_TRUE(f.state.QuitRequested);
  EXPECT_TRUE(reader.asked.empty());
  EXPECT_EQ(f.settings.PlateColours, (std::vector<std::string>{"75   Magenta"}));
}

TEST(IndexColours, RefusesMissingAndHeldTemplates) {
  TempDir dir;
  FakeColours reader;
  Fixture f;
  std::string missing = dir.File("none.imp");
  EXPECT_FALSE(IndexColours(missing, f.context, reader));
  ASSERT_EQ(f.op.messages.size(), 1u);
  // The message shows the name with its extension in upper case, "none.IMP", and uses the Error
  // icon with OK.
  EXPECT_EQ(f.op.messages[0], (Message{"Filename NOT FOUND: ABORTING", dir.File("none.IMP"),
                                       Icon::Error, Buttons::Ok}));
  WriteFile(dir.File("held.imp"), ThreeSections());
  SetHeld(dir.File("held.imp"), true);
  std::string held = dir.File("held.imp");
  EXPECT_FALSE(IndexColours(held, f.context, reader));
  EXPECT_EQ(f.op.messages.size(), 2u);
  // A path that names only a folder fails without adding a message, so the count stays at 2.
  std::string no_name = dir.path() + "/";
  EXPECT_FALSE(IndexColours(no_name, f.context, reader));
  EXPECT_EQ(f.op.messages.size(), 2u);
}

TEST(IndexColours, ABodyWithoutASectionLineAtItsTopBeginsItsFirstSectionAtTheSheetLine) {
  // A version 4 body has no header and no leading "%" line, so its first section starts at byte 0.
  const std::string v4 = "  1250 420.00\r\n" + PlainItem(0, "a.eps") + PlainItem(3, "b.eps") +
                         "% Sig2 2\r\n" + PlainItem(0, "c.eps") + PlainItem(3, "d.eps");
  // In version 6 the first section starts right after the header, at kHeader.size().
  const std::string v6 = kHeader + " 1250 420.00 / 0   440 614.00 \\\r\n" + Item(0, "a.eps") +
                         Item(3, "b.eps") + "% Sig2 2\r\n 1250 420.00 / 0   440 614.00 \\\r\n" +
                         Item(0, "c.eps") + Item(3, "d.eps");
  const struct {
    const char* name;
    std::string text;
    std::uint64_t first_offset;
  } cases[] = {
      {"version 4", v4, 0},
      {"version 6", v6, kHeader.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir.File("old.imp"), c.text);
    FakeColours reader;
    reader.colours = {{"a.eps", "Cyan"}, {"c.eps", "Black"}};
    Fixture f;
    std::string path = dir.File("old.imp");
    ASSERT_TRUE(IndexColours(path, f.context, reader));
    EXPECT_EQ(f.state.SectionCount, 2);
    EXPECT_EQ(f.sections.At(0).Offset, c.first_offset);
    EXPECT_EQ(f.sections.At(0).FirstPage, 0);
    EXPECT_EQ(f.sections.At(1).Offset, c.text.find("% Sig2"));
    EXPECT_EQ(f.sections.At(1).FirstPage, 2);
    // Each section's first page gives its own section the colour.
    EXPECT_EQ(reader.asked, (std::vector<std::string>{dir.File("a.eps"), dir.File("c.eps")}));
    EXPECT_EQ(f.sections.At(0).Colour, "Cyan");
    EXPECT_EQ(f.sections.At(1).Colour, "Black");
    EXPECT_EQ(f.settings.PlateColours, (std::vector<std::string>{"15   Cyan", "45   Black"}));
    EXPECT_EQ(f.state.SheetLineWidth, 1250);
    EXPECT_EQ(f.state.ImpositionDepth, 10.0 + 0.0 + 297.0);  // the first section's
  }
}

TEST(PlateColourFiles, ATemplateThatCannotBeOpenedIsToldWithTheOperationsTitle) {
  TempDir dir;
  const std::string path_text = dir.File("sock.imp");
  // A socket exists at the path but cannot be opened as a file, so each operation fails at its
  // open step.
  ASSERT_TRUE(MakeSocketFile(path_text));
  const struct {
    const char* title;
    // A plain function pointer is enough, since neither lambda captures anything.
    bool (*operation)(std::string&, PlateColourContext&);
  } cases[] = {
      {"[IndexColours] Error Opening hFile3",
       [](std::string& path, PlateColourContext& c) {
         FakeColours reader;
         return IndexColours(path, c, reader);
       }},
      {"[AddPlateColours] Error Opening hFile3",
       [](std::string& path, PlateColourContext& c) { return AddPlateColours(path, c); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Fixture f;
    std::string path = path_text;
    EXPECT_FALSE(c.operation(path, f.context));
    // The file is the text, the operation the title; OK and Cancel, no icon.
    EXPECT_EQ(f.op.messages,
              (std::vector<Message>{{path_text, c.title, Icon::None, Buttons::OkCancel}}));
  }
}

TEST(AddPlateColours, WritesSheetLinesThatIndexColoursReadsBack) {
  TempDir dir;
  const std::string path_text = dir.File("book.imp");
  WriteFile(path_text, ThreeSections());
  FakeColours reader;
  reader.colours = {{"a.eps", "Cyan"}};
  Fixture f;
  std::string path = path_text;
  ASSERT_TRUE(IndexColours(path, f.context, reader));
  // Set after indexing, so AddPlateColours writes a colour that came from neither the sheet line
  // nor a page file.
  f.sections.At(2).Colour = "Spot Orange";
  f.sections.At(2).Angle = 30;
  ASSERT_TRUE(AddPlateColours(path, f.context));

  // Each sheet line is rewritten with its widths as "440.00" and with the section's quoted colour
  // and angle. Sig1's colour is Cyan, taken from a.eps.
  const std::string expected =
      kHeader + "% Sig1 1\r\n 1250 420.00 / 0 440.00 614.00 \"Cyan\" 15 \\\r\n" + Item(0, "a.eps") +
      Item(3, "b.eps") + "% Sig2 2\r\n 1250 420.00 / 0 440.00 614.00 \"Magenta\" 75 \\\r\n" +
      Item(0, "c.eps") + Item(3, "d.eps") +
      "% Sig3 3\r\n 1250 420.00 / 1 440.00 614.00 \"Spot Orange\" 30 \\\r\n" + Item(0, "mt") +
      Item(3, "e.eps");
  EXPECT_EQ(ReadFile(path_text), expected);

  FakeColours none;
  Fixture again;
  ASSERT_TRUE(IndexColours(path, again.context, none));
  EXPECT_TRUE(none.asked.empty()) << "every section has its colour in the sheet line";
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(again.sections.At(s).Colour, f.sections.At(s).Colour) << s;
    EXPECT_EQ(again.sections.At(s).Angle, f.sections.At(s).Angle) << s;
  }
  EXPECT_EQ(again.settings.PlateColours,
            (std::vector<std::string>{"15   Cyan", "75   Magenta", "30   Spot Orange"}));
  int entries = 0;
  // Only book.imp may remain, so whatever file the writer uses on the way must be gone.
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST(AddPlateColours, RewritesTheSheetLineAndDropsEmptyLines) {
  const struct {
    const char* name;
    std::string colour;
    std::string text, expected;
  } cases[] = {
      {"a cleared colour, an empty line after the sheet line", "",
       "VexoV6.0\r\n% One 1\r\n 1250 420.00 / 0   440 614.00 \"Cyan\" 15 \\\r\n\r\n" +
           Item(3, "a.eps"),
       "VexoV6.0\r\n% One 1\r\n 1250 420.00 / 0 440.00 614.00 \\\r\n" + Item(3, "a.eps")},
      // Not read as a sheet line of zeros: the real one is rewritten.
      {"empty lines before the sheet line", "Cyan",
       "VexoV6.0\r\n% One 1\r\n\r\n  \r\n 1250 420.00 / 0   440 614.00 \\\r\n" + Item(0, "a.eps") +
           "% Two 2\r\n\r\n 1250 420.00 / 0   440 614.00 \\\r\n" + Item(3, "b.eps"),
       "VexoV6.0\r\n% One 1\r\n 1250 420.00 / 0 440.00 614.00 \"Cyan\" 15 \\\r\n" + Item(0, "a.eps") +
           "% Two 2\r\n 1250 420.00 / 0 440.00 614.00 \"Cyan\" 15 \\\r\n" + Item(3, "b.eps")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir.File("t.imp"), c.text);
    Fixture f;
    // Both sections get the same colour and angle 15. In the cleared case the loop does not run,
    // which leaves the colour empty.
    for (std::size_t s = 0; s < 2 && !c.colour.empty(); ++s) {
      f.sections.At(s).Colour = c.colour;
      f.sections.At(s).Angle = 15;
    }
    std::string path = dir.File("t.imp");
    ASSERT_TRUE(AddPlateColours(path, f.context));
    EXPECT_EQ(ReadFile(path), c.expected);
  }
}

TEST(AddPlateColours, VersionFiveIsLeftUnchanged) {
  TempDir dir;
  const std::string v5 = "VexoV5.0\r\n/ \"Default\" \"mt\" 0 0 0\r\n% Default 1\r\n 1250 420.00\r\n" +
                         Item(3, "a.eps");
  WriteFile(dir.File("old.imp"), v5);
  Fixture f;
  f.sections.At(0).Colour = "Cyan";
  std::string path = dir.File("old.imp");
  // A version 5 file is refused. The check shows it stays byte for byte the same and that no
  // second file is made.
  EXPECT_FALSE(AddPlateColours(path, f.context));
  EXPECT_EQ(ReadFile(dir.File("old.imp")), v5);
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);

  // Its colours still come from the page files.
  FakeColours reader;
  reader.colours = {{"a.eps", "Yellow"}};
  Fixture g;
  // Yellow gets 90, the same angle it has in the list tests.
  ASSERT_TRUE(IndexColours(path, g.context, reader));
  EXPECT_EQ(g.settings.PlateColours, (std::vector<std::string>{"90   Yellow"}));
}

TEST(DrawPlateColour, ChoosesBarTypeTotalAndPosition) {
  const struct {
    std::vector<std::string> list;
    int total, position;
    const char* colour;
    const char* expected;
  } cases[] = {
      {{"15   Cyan", "75   Magenta", "90   Yellow", "45   Black"}, 0, 0, "Yellow", "0 4 3 DrawPlateColour\r\n"},
      {{"15   Cyan", "75   Magenta", "90   Yellow"}, 0, 0, "Cyan", "1 3 1 DrawPlateColour\r\n"},
      {{"15   Cyan", "75   Magenta"}, 0, 0, "", "1 2 0 DrawPlateColour\r\n"},
      {{"15   Cyan", "75   Magenta"}, 0, 0, "Orange", "1 2 0 DrawPlateColour\r\n"},
      {{"45   Black"}, 4, 2, "Black", "0 4 2 DrawPlateColour\r\n"},
      {{"45   Black"}, 2, 1, "Black", "1 2 1 DrawPlateColour\r\n"},
  };
  // In these rows the first number is 0 where the total is 4 and 1 elsewhere. The total is the
  // list size unless ColourTotal is set, and the position is the colour's 1-based place in the
  // list (0 when it is empty or not listed) unless ColourPosition is set.
  for (const auto& c : cases) {
    JobSettings s;
    s.PlateColours = c.list;
    s.ColourTotal = c.total;
    s.ColourPosition = c.position;
    EXPECT_EQ(DrawPlateColour(s, c.colour), c.expected) << c.colour;
  }
}

TEST(PlateColourBarResource, IsTheResourceText) {
  const std::string text = PlateColourBarResource();
  EXPECT_TRUE(text.starts_with("%%BeginResource: PlateColorBar Version 1.0\r\n%Draw a rectangle"));
  EXPECT_TRUE(text.ends_with("\t\t} ifelse\r\n\tgrestore\r\n\t} def\r\n"));
  EXPECT_NE(text.find("\t/y exch def \r\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t/sx ColPos 1 sub ss mul def\t        %Xloc\r\n"), std::string::npos);
  // The newline count pins the resource at 57 lines, along with its first and last text and two
  // inner lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 57);
}

TEST(ResolvePageFile, RelativeNamesLiveInTheTemplatesFolder) {
  EXPECT_EQ(ResolvePageFile("a.eps", "/t/book.imp"), "/t/a.eps");
  // A drive-letter path is not treated as absolute: only its file name is kept and placed beside
  // the Template.
  EXPECT_EQ(ResolvePageFile("C:\\pages\\a.eps", "/t/book.imp"), "/t/a.eps");
  EXPECT_EQ(ResolvePageFile("sub/a.eps", "/t/book.imp"), "/t/a.eps");
  EXPECT_EQ(ResolvePageFile("/abs/a.eps", "/t/book.imp"), "/abs/a.eps");
  // When the Template path has no folder, the bare name comes back unchanged.
  EXPECT_EQ(ResolvePageFile("a.eps", "book.imp"), "a.eps");
}

}  // namespace
}  // namespace folvane
