// The plate colour list of a Template's sections, with its screen angles.
#include "engine/plate_colour_list.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace folvane {
namespace {

// One row: the sections' colours and their angles before the call (-1 in the rows where none is
// set), with the list ListPlateColours must return and the angles it must leave behind.
struct ListCase {
  const char* name;
  std::vector<std::string> colours;
  std::vector<int> angles;  // before
  std::vector<std::string> list;
  std::vector<int> angles_after;
};

// Lets gtest name a failing row by its name instead of dumping its bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListPlateColoursTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListPlateColoursTest, ListsDistinctColoursWithAngles) {
  const ListCase& c = GetParam();
  // Copied because ListPlateColours writes the angles it picks back into the vector, while the row
  // itself is const.
  std::vector<int> angles = c.angles;
  EXPECT_EQ(ListPlateColours(c.colours, angles), c.list);
  EXPECT_EQ(angles, c.angles_after);
}

// Black gets 45 and Cyan 15, and the spot colours take 15, 75, 90 and then 15 again. With a
// preset, the first Cyan still gets 15, and the 30 holds for its own section and the one after,
// which is the angle the single listed Cyan shows. Empty colours are not listed and keep -1.
const ListCase kListCases[] = {
    {"ProcessColoursAndRotation",
     {"Black", "Spot 1", "Cyan", "Spot 2", "Spot 3", "Spot 4"},
     {-1, -1, -1, -1, -1, -1},
     {"45   Black", "15   Spot 1", "15   Cyan", "75   Spot 2", "90   Spot 3", "15   Spot 4"},
     {45, 15, 15, 75, 90, 15}},
    {"MagentaAndYellow",
     {"Yellow", "Magenta"},
     {-1, -1},
     {"90   Yellow", "75   Magenta"},
     {90, 75}},
    {"PresetAngleWins", {"Cyan"}, {30}, {"30   Cyan"}, {30}},
    {"PresetAngleHoldsFromItsSectionOn",
     {"Cyan", "Cyan", "Cyan"},
     {-1, 30, -1},
     {"30   Cyan"},
     {15, 30, 30}},
    {"PresetZeroCounts", {"Spot"}, {0}, {"0   Spot"}, {0}},
    {"EmptyAndRepeatedColours",
     {"", "Black", "", "Black"},
     {-1, -1, -1, -1},
     {"45   Black"},
     {-1, 45, -1, 45}},
    {"ComparisonIsCaseSensitive",
     {"black", "Black"},
     {-1, -1},
     {"15   black", "45   Black"},
     {15, 45}},
    {"NoSections", {}, {}, {}, {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, ListPlateColoursTest, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Three colours but only two angles: only the first two sections are listed, so Yellow is left
// out.
TEST(ListPlateColoursTest, ShorterSpanDecides) {
  const std::vector<std::string> colours = {"Cyan", "Magenta", "Yellow"};
  std::vector<int> angles = {-1, -1};
  EXPECT_EQ(ListPlateColours(colours, angles),
            (std::vector<std::string>{"15   Cyan", "75   Magenta"}));
}

/// A section table entry with more fields than the list needs.
struct TableSection {
  long long Offset = 0;
  bool Selected = false;
  std::string Colour;
  int FirstPage = 0;
  // Starts at kNoAngle, so a section past the count can be seen to stay unwritten.
  int Angle = kNoAngle;
};

TEST(ListSectionPlateColoursTest, ReadsAndWritesTheFirstCountSections) {
  // Far more entries than the count of 3, so any read or write past index 2 would show on
  // sections[3].
  std::array<TableSection, 500> sections{};
  sections[0].Colour = "Black";
  sections[1].Colour = "Gold";
  sections[2].Colour = "Black";
  sections[3].Colour = "Silver";  // beyond the count
  const std::vector<std::string> list = ListSectionPlateColours(
      3, [&sections](std::size_t i) -> TableSection& { return sections[i]; });
  EXPECT_EQ(list, (std::vector<std::string>{"45   Black", "15   Gold"}));
  EXPECT_EQ(sections[0].Angle, 45);
  EXPECT_EQ(sections[1].Angle, 15);
  EXPECT_EQ(sections[2].Angle, 45);
  EXPECT_EQ(sections[3].Angle, kNoAngle);
}

}  // namespace
}  // namespace folvane
