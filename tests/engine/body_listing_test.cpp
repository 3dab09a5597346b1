// A whole Template body read section by section through the engine's reader.
#include "engine/body_listing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace folvane {
namespace {

// Reads a whole fixture in binary mode so the CR LF line ends reach the reader untouched.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(FOLVANE_FIXTURES) + "/templates/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a reader over the text and lists the body from its start.
BodyListing List(const std::string& text) {
  TokenReader in = TokenReader::FromText(text);
  return ListBody(in);
}

// sections.imp holds three sections. Page numbers run on across sections (1 to 9), and each
// section's last item has position 3.
TEST(ListBody, EverySectionWithItsSheetLineDepthAndItems) {
  const std::string text = Fixture("sections.imp");
  const BodyListing body = List(text);
  EXPECT_EQ(body.version, 6);
  ASSERT_EQ(body.sections.size(), 3u);
  struct Expected {
    const char* tag;
    int grip_code;
    double depth;
    std::size_t items;
  };
  // Section 3: the left and right bars close columns of their 10 mm depth.
  const Expected expected[] = {
      {"Front 1", 1, 440.0, 2}, {"Back 2", 3, 440.0, 3}, {"Cover 3", 2, 450.0, 4}};
  int page = 0;
  for (std::size_t s = 0; s < 3; ++s) {
    const ListedSection& section = body.sections[s];
    EXPECT_EQ(section.tag, expected[s].tag);
    // A section's offset is the byte where its "% " line starts.
    EXPECT_EQ(text.substr(section.offset, 2), "% ") << s;
    EXPECT_DOUBLE_EQ(section.sheet_line_width, 902.0);
    EXPECT_DOUBLE_EQ(section.sheet_line_height, 297.0);
    EXPECT_EQ(section.grip_code, expected[s].grip_code);
    EXPECT_DOUBLE_EQ(section.short_side, 317.0);
    EXPECT_DOUBLE_EQ(section.long_side, 440.0);
    EXPECT_DOUBLE_EQ(section.imposition_depth, expected[s].depth) << s;
    ASSERT_EQ(section.items.size(), expected[s].items) << s;
    for (const ListedItem& item : section.items) {
      EXPECT_EQ(item.page_number, ++page);
      EXPECT_TRUE(item.has_scale);
    }
    // Position 3 marks the item that ends its section.
    EXPECT_DOUBLE_EQ(section.items.back().item.position, 3.0);
  }
  EXPECT_EQ(body.sections[1].items[0].page_file, "colorbar.eps");
  EXPECT_DOUBLE_EQ(body.sections[1].items[0].item.fdepth, 10.0);
  EXPECT_EQ(body.sections[2].items[2].page_file, "c2");
}

// A merged template with no "/" header line. Version-6 sheet lines carry a grip code after "/" and
// may name a plate colour before the backslash. Page numbers continue from the first section, so
// the second item of the second section is page 4.
TEST(ListBody, AMergedTemplateWithoutHeaderAndWithPlateColours) {
  const std::string text =
      "VexoV6.0\r\n"
      "% Outer 1\r\n"
      "  902 297.00 / 1 317.00 440.00 \"Process Cyan\" 15 \\\r\n"
      "1 100.00 100.00 210.00 297.00  0.00  0.00   0 000.00 10.00  0.00 10.00 10.00 \"p1.eps\"\r\n"
      "3 100.00 100.00 210.00 297.00  0.00  0.00   0 000.00  0.00 10.00 10.00 10.00 \"p4.eps\"\r\n"
      "% Inner 2\r\n"
      "  902 297.00 / 3 317.00 440.00 \\\r\n"
      "1 100.00 100.00 210.00 297.00  0.00  0.00 180 000.00 10.00  0.00 10.00 10.00 \"p2.eps\"\r\n"
      "3 100.00 100.00 210.00 297.00  0.00  0.00 180 000.00  0.00 10.00 10.00 10.00 \"p3.eps\"\r\n";
  const BodyListing body = List(text);
  ASSERT_EQ(body.sections.size(), 2u);
  EXPECT_EQ(body.sections[0].tag, "Outer 1");
  // The first section starts right after "VexoV6.0\r\n", at byte 8 + 2 = 10.
  EXPECT_EQ(body.sections[0].offset, 10u);
  EXPECT_EQ(body.sections[0].grip_code, 1);
  EXPECT_EQ(body.sections[1].grip_code, 3);
  EXPECT_DOUBLE_EQ(body.sections[1].imposition_depth, 440.0);
  ASSERT_EQ(body.sections[0].items.size(), 2u);
  EXPECT_TRUE(body.sections[0].items[0].has_scale) << "a section line sets it";
  EXPECT_EQ(body.sections[0].items[0].page_file, "p1.eps");
  EXPECT_EQ(body.sections[1].items[1].page_file, "p3.eps");
  EXPECT_EQ(body.sections[1].items[1].page_number, 4);
}

// Without the magic line the version is 4 and the first section starts at byte 0. The single item
// at angle 0 gives a depth of 10 + 10 + 210 = 230.
TEST(ListBody, ABodyWithoutMagic) {
  const std::string text =
      "% Old 1\r\n"
      "  902 297.00\r\n"
      "3 100.00 100.00 210.00 297.00  0.00  0.00 000 000.00 10.00 10.00 10.00 10.00 \"a.eps\"\r\n";
  const BodyListing body = List(text);
  EXPECT_EQ(body.version, 4);
  ASSERT_EQ(body.sections.size(), 1u);
  EXPECT_EQ(body.sections[0].offset, 0u);
  ASSERT_EQ(body.sections[0].items.size(), 1u);
  EXPECT_EQ(body.sections[0].items[0].page_file, "a.eps");
  EXPECT_DOUBLE_EQ(body.sections[0].imposition_depth, 230.0);
}

// An empty file, and a file with only its magic and a header line, each still list one section,
// with no items.
TEST(ListBody, EmptyAndHeaderOnlyFilesHaveASectionWithoutItems) {
  for (const char* text : {"", "VexoV6.0\r\n/ \"Default\" \"mt\"\r\n"}) {
    const BodyListing body = List(text);
    ASSERT_EQ(body.sections.size(), 1u) << text;
    EXPECT_TRUE(body.sections[0].items.empty()) << text;
  }
}

}  // namespace
}  // namespace folvane
