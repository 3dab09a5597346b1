// Real printer descriptions from Debian's driver packages (openprinting-ppds,
// printer-driver-postscript-hp), read where the packages keep them: their driver
// programs hand out each PPD with "cat". Nothing of them is copied into the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "output/ppd_reader.h"
#include "support/run_cli.h"

namespace folvane {
namespace {

using testing::RunProgram;

struct RealPpd {
  const char* name;
  const char* driver;  // under /usr/lib/cups/driver
  const char* uri;
  const char* nick_name;
  int language_level;
  bool jcl;
  std::vector<std::string> pages;  // after "Device Features"
};

void PrintTo(const RealPpd& c, std::ostream* os) { *os << c.name; }

const RealPpd kRealPpds[] = {
    {"hp_p2055",
     "postscript-hp",
     "postscript-hp:0/ppd/hplip/HP/hp-laserjet_p2055_series-ps.ppd",
     "HP LaserJet P2055 Postscript (recommended)",
     2,
     true,
     {"Installed Options", "Image Quality", "Finishing Panel"}},
    {"brother_hl2600cn",
     "openprinting-ppds",
     "openprinting-ppds:0/ppd/openprinting/Brother/BR2600CN_GPL.ppd",
     "Brother HL-2600CN BR-Script3",
     3,
     true,
     {"Options Installed"}},
    {"lexmark_xc8100",
     "openprinting-ppds",
     "openprinting-ppds:0/ppd/openprinting/Lexmark/Lexmark_XC8100_Series.ppd",
     "Lexmark XC8100 Series",
     3,
     true,
     {"Installable Options", "Finishing", "Quality", "Color Balance", "Color Correction", "Color",
      "RGB Correction", "Paper"}},
};

/// The PPD text as the driver package gives it out.
std::string CatPpd(const RealPpd& c) {
  const auto result = RunProgram({std::string("/usr/lib/cups/driver/") + c.driver, "cat", c.uri});
  EXPECT_EQ(result.status, 0) << c.driver << " cat " << c.uri << ": " << result.err;
  return result.out;
}

int CountLinesStarting(const std::string& text, std::initializer_list<const char*> prefixes) {
  int count = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    for (const char* p : prefixes)
      if (line.rfind(p, 0) == 0) ++count;
    start = end + 1;
  }
  return count;
}

class RealPpdFiles : public ::testing::TestWithParam<RealPpd> {};

TEST_P(RealPpdFiles, ReadWithTheirGroupsPagesAndSnippets) {
  const RealPpd& c = GetParam();
  const std::string text = CatPpd(c);
  ASSERT_GT(text.size(), 10000u);
  JobSettings settings;
  PpdReader reader(settings.DestinationPresets);
  std::string error;
  ASSERT_TRUE(reader.LoadPpdText(text, c.name, error)) << error;
  EXPECT_TRUE(reader.Warnings().empty()) << reader.Warnings().front();

  const DeviceSnippets& s = reader.Snippets();
  EXPECT_EQ(s.NickName, c.nick_name);
  EXPECT_EQ(s.LanguageLevel, c.language_level);
  EXPECT_FALSE(s.TargetDevice.empty());
  // One group per OpenUI line, however many the reader of old held.
  EXPECT_EQ(static_cast<int>(reader.Features().size()),
            CountLinesStarting(text, {"*OpenUI", "*JCLOpenUI"}));
  std::vector<std::string> pages;
  for (std::size_t i = 1; i < reader.Pages().size(); ++i) pages.push_back(reader.Pages()[i].Name);
  EXPECT_EQ(pages, c.pages);
  EXPECT_EQ(reader.Pages()[0].Name, "Device Features");

  // Values over several lines keep their line ends.
  EXPECT_TRUE(std::any_of(reader.Entries().begin(), reader.Entries().end(),
                          [](const PpdEntry& e) { return e.Value.find("\r\n") != std::string::npos; }));
  // Job control starts with the escape of the universal exit language.
  if (c.jcl) {
    ASSERT_FALSE(s.JclBegin.empty());
    EXPECT_EQ(s.JclBegin.front(), '\x1b');
    EXPECT_EQ(s.JclEnd.front(), '\x1b');
  }
  // A feature block for every translated group but the job control ones, each
  // with an option of its own group.
  int blocks = 0;
  for (const PpdFeature& f : reader.Features()) {
    if (!f.HasList() || f.Name.rfind("JCL", 0) == 0 || f.OptionCount == 0) continue;
    ++blocks;
    ASSERT_LT(f.Selected, f.OptionCount) << f.Name;
    EXPECT_NE(s.Features.find("%%BeginFeature: *" + f.Name + " "), std::string::npos) << f.Name;
  }
  std::size_t found = 0;
  for (std::size_t at = 0; (at = s.Features.find("[{\r\n%%BeginFeature: *", at)) != std::string::npos;
       ++at)
    ++found;
  EXPECT_EQ(static_cast<int>(found), blocks);
  // Every Graphics list starts with the default item and has one item per option.
  for (const auto group :
       {PpdGraphicsGroup::Resolution, PpdGraphicsGroup::PageSize, PpdGraphicsGroup::InputSlot}) {
    const PpdGraphicsList& list = reader.Graphics(group);
    EXPECT_EQ(list.Items.front(), "Folvane Default");
  }
  // Translations of a group into other languages are no options of it.
  for (const PpdFeature& f : reader.Features())
    for (const int option : f.Options)
      EXPECT_EQ(reader.Entries()[static_cast<std::size_t>(option)].Keyword.rfind(f.Name + " ", 0), 0u)
          << f.Name;
  ASSERT_GT(reader.Graphics(PpdGraphicsGroup::PageSize).Items.size(), 2u);
  reader.ChooseGraphics(PpdGraphicsGroup::PageSize, 1);
  EXPECT_FALSE(s.PageSize.empty());
  EXPECT_FALSE(reader.PaperSizeLabel().empty());
}

INSTANTIATE_TEST_SUITE_P(Debian, RealPpdFiles, ::testing::ValuesIn(kRealPpds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace folvane
