// TakePlateColour on the comment index.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "publications/indexer.h"
#include "publications/page_files.h"
#include "support/recording_operator.h"

namespace folvane {
namespace {

using testing::RecordingProgress;
using testing::TempDir;
using testing::WriteBytes;

// One case: the bytes written as page.ps, whether TakePlateColour should report a colour, and the
// string the test expects in the colour afterwards.
struct TakeCase {
  const char* name;
  std::string bytes;
  bool found;
  std::string colour;  // what the section's colour is afterwards
};

// gtest calls this to print a parameter, so failure messages show the case name instead of the
// file bytes.
void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }

class TakePlateColourTest : public ::testing::TestWithParam<TakeCase> {};

TEST_P(TakePlateColourTest, TakesTheLastPlateColour) {
  const TakeCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("page.ps");
  WriteBytes(path, c.bytes);
  PageIndexer indexer;
  RecordingProgress progress;
  indexer.IndexFile(path, false, false, progress);
  // The colour starts as "Before" so that the cases that find no colour can show TakePlateColour
  // leaves it untouched.
  std::string colour = "Before";
  EXPECT_EQ(indexer.TakePlateColour(colour), c.found);
  EXPECT_EQ(colour, c.colour);
}

const std::string kPs = "%!PS-Adobe-3.0\n";

// With no blank after the colon, the first character after it is still passed over ("Cyan" gives
// "yan"). A 300-character name comes back cut to 255. An EPS header, or a comment inside a binary
// section, gives no colour at all.
const TakeCase kTakeCases[] = {
    {"OneColour", kPs + "%%PlateColor: Cyan\n%%EOF\n", true, "Cyan"},
    {"LastOneWins", kPs + "%%PlateColor: Cyan\n%%PlateColor: PANTONE 185 C\n%%EOF\n", true,
     "PANTONE 185 C"},
    {"None", kPs + "%%Title: plain\n%%EOF\n", false, "Before"},
    {"NothingAfterTheKeyword", kPs + "%%PlateColor:\n%%EOF\n", true, ""},
    {"OneCharacterIsPassedOver", kPs + "%%PlateColor:Cyan\n%%EOF\n", true, "yan"},
    {"TrailingBlanksBelongToTheName", kPs + "%%PlateColor: Black  \n%%EOF\n", true, "Black  "},
    {"NameCutTo255", kPs + "%%+ %%PlateColor: " + std::string(300, 'Z') + "\n%%EOF\n", true,
     std::string(255, 'Z')},
    {"EpsNotScannedForColours", "%!PS-Adobe-3.0 EPSF-3.0\n%%PlateColor: Cyan\n", false, "Before"},
    {"InsideBinaryNotTaken", kPs + "%%BeginBinary: 1\n%%PlateColor: Hidden\n%%EndBinary\n%%EOF\n",
     false, "Before"},
};
// The generator turns each case's name into the test's name, so a failing case is named instead of
// numbered.
INSTANTIATE_TEST_SUITE_P(Cases, TakePlateColourTest, ::testing::ValuesIn(kTakeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace folvane
