// The PPD reader over small inline printer descriptions: entries and quoted values,
// option groups and pages, the Graphics lists, saved choices per preset, the
// selection text, the device snippets, and hostile files.
#include "output/ppd_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "core/text.h"
#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::TempDir;
using testing::WriteFile;

/// A PPD text from lines joined with CR LF, as PPD files are written.
std::string Ppd(std::initializer_list<const char*> lines) {
  std::string text;
  // Every line, the last included, ends with CR LF.
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// Has three PickOne groups. Resolution is shown as a Graphics list; Duplex and ColorModel are
// shown on a feature page. Their PPD defaults are 600dpi, None and Gray.
const std::string kResolutionAndDuplex = Ppd({
    "*PPD-Adobe: \"4.3\"",
    "*% a comment line",
    "*NickName: \"Test Setter\"",
    "*Product: \"(Test Setter)\"",
    "*PSVersion: \"(3010.000) 0\"",
    "*LanguageLevel: \"3\"",
    "*OpenUI *Resolution/Resolution: PickOne",
    "*OrderDependency: 10 AnySetup *Resolution",
    "*DefaultResolution: 600dpi",
    "*Resolution 300dpi/300 dpi: \"<</HWResolution [300 300]>> setpagedevice\"",
    "*Resolution 600dpi/600 dpi: \"<</HWResolution [600 600]>> setpagedevice\"",
    "*CloseUI: *Resolution",
    "*OpenUI *Duplex/Duplex: PickOne",
    "*DefaultDuplex: None",
    "*Duplex None/Off: \"<</Duplex false>> setpagedevice\"",
    "*Duplex DuplexNoTumble/Long Edge: \"<</Duplex true /Tumble false>> setpagedevice\"",
    "*CloseUI: *Duplex",
    "*OpenUI *ColorModel/Colour: PickOne",
    "*DefaultColorModel: Gray",
    "*ColorModel CMYK/Colour: \"(cmyk) pop\"",
    "*ColorModel Gray/Grey: \"(gray) pop\"",
    "*CloseUI: *ColorModel",
});

// Ties a PpdReader to the DestinationPresets of its own settings, so saved choices are read from
// and written to them. The name passed to Load prefixes messages, as in "test.ppd:2: ...".
struct Reader {
  JobSettings settings;
  // Declared after settings so that the settings exist before the reader takes a reference to
  // their presets.
  PpdReader reader{settings.DestinationPresets};
  std::string error;
  bool Load(const std::string& text, const char* name = "test.ppd") {
    return reader.LoadPpdText(text, name, error);
  }
};

TEST(PpdReader, EntriesKeepKeywordsAndValuesInFileOrder) {
  Reader r;
  ASSERT_TRUE(r.Load(kResolutionAndDuplex)) << r.error;
  const auto& e = r.reader.Entries();
  // Entries 0 to 4 are PPD-Adobe, NickName, Product, PSVersion and LanguageLevel, and entry 5 is
  // DefaultResolution. The *% comment line gives no entry.
  ASSERT_GE(e.size(), 6u);
  EXPECT_EQ(e[0].Keyword, "PPD-Adobe");
  EXPECT_EQ(e[0].Value, "4.3");
  EXPECT_EQ(e[1].Keyword, "NickName");
  // Options keep their option keyword and translation; group and order lines are
  // not entries.
  EXPECT_EQ(e[5].Keyword, "DefaultResolution");
  EXPECT_EQ(e[5].Value, "600dpi");
  EXPECT_EQ(e[6].Keyword, "Resolution 300dpi/300 dpi");
  EXPECT_EQ(e[6].Value, "<</HWResolution [300 300]>> setpagedevice");
  EXPECT_EQ(r.reader.Snippets().NickName, "Test Setter");
  // Joins the Product and PSVersion values with one space.
  EXPECT_EQ(r.reader.Snippets().TargetDevice, "(Test Setter) (3010.000) 0");
  EXPECT_EQ(r.reader.LanguageLevel(), 3);
}

TEST(PpdReader, ResolutionIsOfferedOnTheGraphicsPageFromTheDefaultItem) {
  Reader r;
  ASSERT_TRUE(r.Load(kResolutionAndDuplex));
  const PpdGraphicsList& list = r.reader.Graphics(PpdGraphicsGroup::Resolution);
  // The list puts "Folvane Default" first and then the translations in file order. It starts on
  // the default item, not on the PPD's own default of 600dpi, and while that item is chosen the
  // snippet stays empty.
  EXPECT_EQ(list.Items, (std::vector<std::string>{"Folvane Default", "300 dpi", "600 dpi"}));
  EXPECT_EQ(list.Selected, 0);
  EXPECT_EQ(r.reader.Snippets().Resolution, "");
  const int group = r.reader.FindFeature("Resolution");
  ASSERT_GE(group, 0);
  EXPECT_EQ(r.reader.Features()[group].Page, -1);  // no list of its own
  // Index 2 is the second option, 600dpi, because index 0 is the default item.
  r.reader.ChooseGraphics(PpdGraphicsGroup::Resolution, 2);
  EXPECT_EQ(r.reader.Snippets().Resolution, "<</HWResolution [600 600]>> setpagedevice");
  EXPECT_EQ(r.reader.Graphics(PpdGraphicsGroup::Resolution).Selected, 2);
  // A PPD without the group offers the default item alone.
  EXPECT_EQ(r.reader.Graphics(PpdGraphicsGroup::InputSlot).Items,
            std::vector<std::string>{"Folvane Default"});
}

TEST(PpdReader, TranslatedGroupsStartAtTheirDefaultAndMakeFeatureBlocks) {
  Reader r;
  ASSERT_TRUE(r.Load(kResolutionAndDuplex));
  const auto& pages = r.reader.Pages();
  // Only Duplex and ColorModel are on this page; Resolution is not.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Name, "Device Features");
  ASSERT_EQ(pages[0].Features.size(), 2u);
  const PpdFeature& duplex = r.reader.Features()[pages[0].Features[0]];
  EXPECT_EQ(duplex.Name, "Duplex");
  EXPECT_EQ(duplex.UiText, "Duplex");
  EXPECT_EQ(duplex.Items, (std::vector<std::string>{"Off", "Long Edge"}));
  // The PPD default None is Duplex's first option. ColorModel's default, Gray, is its second
  // option, hence 1 below.
  EXPECT_EQ(duplex.Selected, 0);
  EXPECT_EQ(r.reader.Features()[pages[0].Features[1]].Selected, 1);  // Grey
  // Each selected feature option adds one block in page order: an opening "[{", a %%BeginFeature
  // line naming the keyword and option, the option's code, %%EndFeature, and "}stopped
  // cleartomark", each line ending in CR LF.
  EXPECT_EQ(r.reader.Snippets().Features,
            "[{\r\n%%BeginFeature: *Duplex None\r\n<</Duplex false>> setpagedevice\r\n"
            "%%EndFeature\r\n}stopped cleartomark\r\n"
            "[{\r\n%%BeginFeature: *ColorModel Gray\r\n(gray) pop\r\n"
            "%%EndFeature\r\n}stopped cleartomark\r\n");
  // rfind(..., 0) == 0 checks a prefix: after choosing Long Edge, the Duplex block heads the text
  // with the DuplexNoTumble code.
  r.reader.ChooseOption(pages[0].Features[0], 1);
  EXPECT_EQ(r.reader.Snippets().Features.rfind(
                "[{\r\n%%BeginFeature: *Duplex DuplexNoTumble\r\n<</Duplex true /Tumble false>>", 0),
            0u);
}

TEST(PpdReader, TheSelectionTextHoldsEveryGroupAndTheSwitches) {
  Reader r;
  ASSERT_TRUE(r.Load(kResolutionAndDuplex));
  EXPECT_EQ(r.reader.Snippets().Selections, "");  // nothing chosen yet
  r.reader.ChooseGraphics(PpdGraphicsGroup::Resolution, 2);
  // Read as 3, then one value per group (Resolution 2, Duplex 0, ColorModel 1), then CDbegin,
  // CDend and Orientation at their defaults 0, 1 and 0. The leading 3 matches the three groups.
  EXPECT_EQ(r.reader.Snippets().Selections, "3,2,0,1,0,1,0");
  r.reader.SetCDbegin(true);
  r.reader.SetCDend(false);
  r.reader.SetOrientation(1);
  // Only the last three values move: CDbegin 1, CDend 0, Orientation 1.
  EXPECT_EQ(r.reader.Snippets().Selections, "3,2,0,1,1,0,1");
  EXPECT_TRUE(r.reader.Snippets().CDbegin);
  EXPECT_FALSE(r.reader.Snippets().CDend);
  EXPECT_EQ(r.reader.Snippets().Orientation, 1);
}

TEST(PpdReader, SavedChoicesComeBackForTheSamePpdOnly) {
  Reader r;
  // The preset and FName are set before loading. FName is what gets stored as PpdFileName.
  r.reader.SetCurrentPreset(3);
  r.reader.FName = "/ppd/setter.ppd";
  ASSERT_TRUE(r.Load(kResolutionAndDuplex));
  r.reader.ChooseGraphics(PpdGraphicsGroup::Resolution, 1);
  r.reader.ChooseOption(r.reader.FindFeature("Duplex"), 1);
  r.reader.SetCDbegin(true);
  r.reader.StoreIntoCurrentPreset();  // OK
  const DestinationPreset& preset = r.settings.DestinationPresets[3];
  EXPECT_EQ(preset.PpdNickName, "Test Setter");
  EXPECT_EQ(preset.PpdFileName, "/ppd/setter.ppd");
  // Reads as Resolution 1 (300 dpi), Duplex 1 (Long Edge), ColorModel 1 (still Grey), CDbegin 1,
  // CDend 1, Orientation 0.
  EXPECT_EQ(preset.PpdSelections, "3,1,1,1,1,1,0");

  Reader fresh;
  // A new reader restores these choices on load because the stored PpdNickName matches the PPD's
  // NickName.
  fresh.settings.DestinationPresets[3] = preset;
  fresh.reader.SetCurrentPreset(3);
  ASSERT_TRUE(fresh.Load(kResolutionAndDuplex));
  EXPECT_EQ(fresh.reader.Graphics(PpdGraphicsGroup::Resolution).Selected, 1);
  EXPECT_EQ(fresh.reader.Features()[fresh.reader.FindFeature("Duplex")].Selected, 1);
  EXPECT_TRUE(fresh.reader.Snippets().CDbegin);
  // The restored choice brings back its code as well as its index.
  EXPECT_EQ(fresh.reader.Snippets().Resolution, "<</HWResolution [300 300]>> setpagedevice");

  // Another model's PPD for the same preset starts from its own defaults.
  std::string other = kResolutionAndDuplex;
  // find hits the NickName line first, and 11 is the length of "Test Setter", so only the nickname
  // changes; the Product value keeps its text.
  other.replace(other.find("Test Setter"), 11, "Other Model");
  Reader replaced;
  replaced.settings.DestinationPresets[3] = preset;
  replaced.reader.SetCurrentPreset(3);
  ASSERT_TRUE(replaced.Load(other));
  EXPECT_EQ(replaced.reader.Graphics(PpdGraphicsGroup::Resolution).Selected, 0);
  EXPECT_EQ(replaced.reader.Features()[replaced.reader.FindFeature("Duplex")].Selected, 0);
  // Nothing was restored, so no selection text exists yet.
  EXPECT_EQ(replaced.reader.Snippets().Selections, "");
  // Other presets' choices are not this one's.
  Reader elsewhere;
  elsewhere.settings.DestinationPresets[3] = preset;
  // The saved choices sit in preset 3, but preset 4 is current, so they are not read.
  elsewhere.reader.SetCurrentPreset(4);
  ASSERT_TRUE(elsewhere.Load(kResolutionAndDuplex));
  EXPECT_EQ(elsewhere.reader.Graphics(PpdGraphicsGroup::Resolution).Selected, 0);
}

TEST(PpdReader, ASavedChoiceOutsideTheGroupIsNotTaken) {
  Reader r;
  // Preset 12 is the one the reader uses in tests that never call SetCurrentPreset.
  r.settings.DestinationPresets[12].PpdNickName = "Test Setter";
  // Resolution 9 and Duplex 7 lie past their lists and ColorModel -1 is negative. Each is refused,
  // and the group keeps its default; ColorModel's default Gray is 1.
  r.settings.DestinationPresets[12].PpdSelections = "3,9,7,-1,0,1,0";
  ASSERT_TRUE(r.Load(kResolutionAndDuplex));
  EXPECT_EQ(r.reader.Graphics(PpdGraphicsGroup::Resolution).Selected, 0);
  EXPECT_EQ(r.reader.Features()[r.reader.FindFeature("Duplex")].Selected, 0);
  EXPECT_EQ(r.reader.Features()[r.reader.FindFeature("ColorModel")].Selected, 1);
}

TEST(PpdReader, QuotedValuesOverSeveralLinesJoinWithCrLfAndLoseEmptyLines) {
  Reader r;
  // Lines end in LF only. The *JobPatchFile value runs over several lines, one of them blank, and
  // a *End line follows it.
  ASSERT_TRUE(r.Load("*NickName: \"Multi\"\n*JobPatchFile 1: \"\n  userdict begin\n\n  "
                     "/x 1 def\r\n  end\"\n*End\n*Other: plain value\n"));
  ASSERT_EQ(r.reader.Entries().size(), 3u);
  EXPECT_EQ(r.reader.Entries()[1].Keyword, "JobPatchFile 1");
  // The value's lines are joined with CR LF and the blank line is dropped. Line holds the
  // one-based line where the entry starts, and *End gives no entry.
  EXPECT_EQ(r.reader.Entries()[1].Value, "\r\n  userdict begin\r\n  /x 1 def\r\n  end");
  EXPECT_EQ(r.reader.Entries()[1].Line, 2);
  // An unquoted value is taken as written.
  EXPECT_EQ(r.reader.Entries()[2].Value, "plain value");
}

TEST(PpdReader, JobControlTextsTakeTheJclGroupsAndTheirEscapes) {
  Reader r;
  ASSERT_TRUE(r.Load(Ppd({
      "*NickName: \"Jcl\"",
      "*JCLBegin: \"<1B>%-12345X@PJL JOB<0A>\"",
      "*JCLToPSInterpreter: \"@PJL ENTER LANGUAGE = POSTSCRIPT<0A>\"",
      "*JCLEnd: \"<1B>%-12345X@PJL EOJ<0A><1B>%-12345X\"",
      "*JCLOpenUI *JCLEconomode/Toner Save: PickOne",
      "*DefaultJCLEconomode: On",
      "*JCLEconomode Off/Off: \"@PJL SET ECONOMODE = OFF<0A>\"",
      "*JCLEconomode On/On: \"@PJL SET ECONOMODE = ON<0A>\"",
      "*JCLCloseUI: *JCLEconomode",
  })));
  const DeviceSnippets& s = r.reader.Snippets();
  // Built from JCLBegin with its escapes turned into bytes, then the code of the JCL group's
  // selected option (default On), then JCLToPSInterpreter.
  EXPECT_EQ(s.JclBegin,
            "\x1b%-12345X@PJL JOB\n@PJL SET ECONOMODE = ON\n@PJL ENTER LANGUAGE = POSTSCRIPT\n");
  EXPECT_EQ(s.JclEnd, "\x1b%-12345X@PJL EOJ\n\x1b%-12345X");
  EXPECT_EQ(s.Features, "");  // JCL groups go into the job control text only
  // The group has a list of its own.
  EXPECT_EQ(r.reader.Features()[0].Items, (std::vector<std::string>{"Off", "On"}));

  Reader none;
  ASSERT_TRUE(none.Load(Ppd({"*JCLEnd: \"<1B>%-12345X\""})));
  EXPECT_EQ(none.reader.Snippets().JclEnd, "");  // without JCLBegin there is no job control
}

TEST(PpdReader, SnippetsComeFromTheFirstEntryOfTheirKeyword) {
  Reader r;
  ASSERT_TRUE(r.Load(Ppd({
      "*OpenUI *MirrorPrint/Mirror: Boolean",
      "*DefaultMirrorPrint: False",
      "*MirrorPrint True/On: \"mirror on\"",
      "*MirrorPrint False/Off: \"mirror off\"",
      "*CloseUI: *MirrorPrint",
      "*NegativePrint True: \"negative on\"",
      "*NegativePrint False: \"negative off\"",
      "*CustomPageSize True: \"custom\"",
      "*PageSize A4/A4: \"a4\"",
      "*PageSize A3/A3: \"a3\"",
      "*PageSize A4/Second: \"not this\"",
  })));
  // Each snippet comes from the first entry of its keyword. The later "*PageSize A4/Second" is
  // ignored for A4Page.
  const DeviceSnippets& s = r.reader.Snippets();
  EXPECT_EQ(s.MirrorOn, "mirror on");
  EXPECT_EQ(s.MirrorOff, "mirror off");
  EXPECT_EQ(s.NegativeOn, "negative on");
  EXPECT_EQ(s.NegativeOff, "negative off");
  EXPECT_EQ(s.CustomPage, "custom");
  EXPECT_EQ(s.A4Page, "a4");
  EXPECT_EQ(s.A3Page, "a3");
  EXPECT_EQ(s.LanguageLevel, 1);  // none given
  // Empty because the PPD has neither Product nor PSVersion.
  EXPECT_EQ(s.TargetDevice, "");
}

TEST(PpdReader, OpenGroupsStartPagesNamedByTheirTranslation) {
  Reader r;
  ASSERT_TRUE(r.Load(Ppd({
      "*NickName: \"Pages\"",
      "*OpenUI *First/First Group: PickOne",
      "*First A/A: \"a\"",
      "*CloseUI: *First",
      "*OpenGroup: Finishing/Finishing Options",
      "*OpenUI *Staple/Staple: PickOne",
      "*Staple None/None: \"\"",
      "*CloseUI: *Staple",
      "*CloseGroup: Finishing",
      "*OpenGroup: Quality",
      "*OpenUI *Dither/Dithering: PickOne",
      "*Dither Fine/Fine: \"fine\"",
      "*CloseUI: *Dither",
  })));
  const auto& pages = r.reader.Pages();
  // The group before any *OpenGroup goes on "Device Features". "Finishing/Finishing Options" is
  // named by its translation, and "Quality", which has no slash, by its own name.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].Name, "Device Features");
  EXPECT_EQ(pages[1].Name, "Finishing Options");
  EXPECT_EQ(pages[2].Name, "Quality");
  // Pages hold indexes into Features(). The last page keeps Dither even though no *CloseGroup
  // comes.
  EXPECT_EQ(pages[0].Features, std::vector<int>{0});
  EXPECT_EQ(pages[1].Features, std::vector<int>{1});
  EXPECT_EQ(pages[2].Features, std::vector<int>{2});
}

TEST(PpdReader, TheDefaultOptionIsMatchedAsAPartOfTheKeywordAndTheLastMatchWins) {
  Reader r;
  ASSERT_TRUE(r.Load(Ppd({
      "*OpenUI *Dots/Dots: PickOne",
      "*DefaultDots: 600dpi",
      "*Dots 600dpi/600: \"a\"",
      "*Dots 1600dpi/1600: \"b\"",
      "*Dots 1200dpi/1200: \"c\"",
      "*CloseUI: *Dots",
  })));
  // "600dpi" occurs within both "Dots 600dpi" (index 0) and "Dots 1600dpi" (index 1), but not
  // within "Dots 1200dpi". The later match, 1, wins.
  EXPECT_EQ(r.reader.Features()[0].Selected, 1);
}

TEST(PpdReader, OptionsKeepTheirOwnEntriesWhenOtherLinesStandBetween) {
  // A Default line after the first option: each option's code is still its own.
  Reader r;
  ASSERT_TRUE(r.Load(Ppd({
      "*OpenUI *Tray/Tray: PickOne",
      "*Tray Upper/Upper: \"upper\"",
      "*DefaultTray: Lower",
      "*Tray Lower/Lower: \"lower\"",
      "*CloseUI: *Tray",
  })));
  const PpdFeature& tray = r.reader.Features()[0];
  // FirstEntry is entry 0, Upper. The options span entries 0 and 2 because DefaultTray is entry 1.
  // Selected 1 is Lower, and the feature text carries Lower's code, not the Default line.
  EXPECT_EQ(tray.FirstEntry, 0);
  EXPECT_EQ(tray.OptionCount, 2);
  EXPECT_EQ(tray.Selected, 1);
  EXPECT_NE(r.reader.Snippets().Features.find("*Tray Lower\r\nlower\r\n"), std::string::npos)
      << r.reader.Snippets().Features;
}

TEST(PpdReader, ThePaperSizeLabelFollowsThePageSizeAndTheMeasure) {
  Reader r;
  ASSERT_TRUE(r.Load(Ppd({
      "*OpenUI *PageSize: PickOne",
      "*DefaultPageSize: A4",
      "*PageSize Letter/Letter: \"letter\"",
      "*PageSize A4/A4: \"a4\"",
      "*CloseUI: *PageSize",
      "*PaperDimension A4/A4: \"595 842\"",
      "*PaperDimension Letter/Letter: \"612 792\"",
  })));
  // A4 is 595 x 842 points. At 25.4/72 mm per point that gives 209.90 x 297.04. While the default
  // item is chosen, no orientation is offered.
  EXPECT_EQ(r.reader.PaperSizeLabel(), "209.90 X 297.04 MMs");  // the PPD's default, A4
  EXPECT_FALSE(r.reader.OrientationShown());
  // Index 1 is Letter, the first option after the default item. 612 x 792 points is 215.90 x
  // 279.40 mm, or 8.50 x 11.00 inches at 72 points per inch.
  r.reader.ChooseGraphics(PpdGraphicsGroup::PageSize, 1);
  EXPECT_EQ(r.reader.PaperSizeLabel(), "215.90 X 279.40 MMs");
  EXPECT_TRUE(r.reader.OrientationShown());
  EXPECT_EQ(r.reader.Snippets().PageSize, "letter");
  r.reader.SetMeasure(PpdMeasure::Points);
  EXPECT_EQ(r.reader.PaperSizeLabel(), "612.00 X 792.00 Pts");
  r.reader.SetMeasure(PpdMeasure::Inches);
  EXPECT_EQ(r.reader.PaperSizeLabel(), "8.50 X 11.00 Ins");
}

TEST(PpdReader, DebugListsShowEntriesGroupsAndSnippets) {
  Reader r;
  r.reader.FName = "/ppd/test.ppd";
  ASSERT_TRUE(r.Load(kResolutionAndDuplex));
  // Each entry line reads "index - keyword = value".
  EXPECT_EQ(r.reader.DebugEntryLines()[1], "1 - NickName = Test Setter");
  // The columns are name, text, FirstEntry, OptionCount and Selected. Duplex starts at entry 9
  // because entries 7 and 8 are the 600dpi option and DefaultDuplex.
  EXPECT_EQ(r.reader.DebugFeatureLines(),
            (std::vector<std::string>{"Resolution, , 6, 2, 0", "Duplex, Duplex, 9, 2, 0",
                                      "ColorModel, Colour, 12, 2, 1"}));
  const std::vector<std::string> snippets = r.reader.DebugSnippetLines();
  // Seventeen lines: the language level first, then NickName, FileName and Selections last.
  ASSERT_EQ(snippets.size(), 17u);
  EXPECT_EQ(snippets[0], "Language Level: 3");
  EXPECT_EQ(snippets[14], "NickName: Test Setter");
  EXPECT_EQ(snippets[15], "FileName: /ppd/test.ppd");
  EXPECT_EQ(snippets[16], "Selections: ");
}

TEST(PpdReader, ChoosingByNameTakesKeywordsTextsAndTheSwitches) {
  Reader r;
  ASSERT_TRUE(r.Load(kResolutionAndDuplex));
  std::string error;
  // A group is found by its name, with any letter case ("resolution"). An option is found by its
  // keyword ("600dpi"), its translation ("Long Edge") or "Folvane Default". A switch is found by
  // name with "on".
  EXPECT_TRUE(r.reader.ChooseByName("Resolution", "600dpi", error)) << error;
  EXPECT_EQ(r.reader.Graphics(PpdGraphicsGroup::Resolution).Selected, 2);
  EXPECT_TRUE(r.reader.ChooseByName("resolution", "Folvane Default", error));
  EXPECT_EQ(r.reader.Graphics(PpdGraphicsGroup::Resolution).Selected, 0);
  EXPECT_TRUE(r.reader.ChooseByName("Duplex", "Long Edge", error));
  EXPECT_EQ(r.reader.Features()[r.reader.FindFeature("Duplex")].Selected, 1);
  EXPECT_TRUE(r.reader.ChooseByName("CDbegin", "on", error));
  EXPECT_TRUE(r.reader.Snippets().CDbegin);
  EXPECT_FALSE(r.reader.ChooseByName("Duplex", "Sideways", error));
  // The error lists option keywords, not translations, and the unknown-group error lists every
  // group name.
  EXPECT_EQ(error, "Duplex has no option \"Sideways\"; it has: None DuplexNoTumble");
  EXPECT_FALSE(r.reader.ChooseByName("Staple", "None", error));
  EXPECT_EQ(error, "the PPD has no option group \"Staple\"; it has: Resolution Duplex ColorModel");
}

TEST(PpdReader, UntranslatedGroupsCountTheirOptionsFromZero) {
  // An untranslated JCL group, with no slash after *JCLTray.
  const std::string text = Ppd({
      "*NickName: \"Plain\"",
      "*JCLBegin: \"<1B>%-12345X\"",
      "*JCLOpenUI *JCLTray: PickOne",
      "*JCLTray Upper: \"@PJL TRAY=1<0A>\"",
      "*JCLTray Lower: \"@PJL TRAY=2<0A>\"",
      "*JCLCloseUI: *JCLTray",
  });
  const struct {
    const char* saved;
    const char* jcl;
  } cases[] = {
      {"", "\x1b%-12345X@PJL TRAY=1\n"},           // the first option
      {"1,1,0,1,0", "\x1b%-12345X@PJL TRAY=2\n"},  // the second, saved
      {"1,2,0,1,0", "\x1b%-12345X@PJL TRAY=1\n"},  // no third: not taken
  };
  for (const auto& c : cases) {
    Reader r;
    r.settings.DestinationPresets[12].PpdNickName = "Plain";
    r.settings.DestinationPresets[12].PpdSelections = c.saved;
    ASSERT_TRUE(r.Load(text));
    EXPECT_EQ(r.reader.Snippets().JclBegin, c.jcl) << c.saved;
    // Without a list there is no default item, so saved choice 0 is the first option itself.
    EXPECT_FALSE(r.reader.Features()[0].HasList());
  }
}

TEST(PpdReader, EveryLoadStartsFromTheSwitchesDefaults) {
  Reader r;
  r.settings.DestinationPresets[12].PpdNickName = "Test Setter";
  r.settings.DestinationPresets[12].PpdSelections = "3,0,0,1,1,0,1";
  ASSERT_TRUE(r.Load(kResolutionAndDuplex));
  // The saved switch values come back with the nickname match.
  EXPECT_TRUE(r.reader.Snippets().CDbegin);
  EXPECT_FALSE(r.reader.Snippets().CDend);
  EXPECT_EQ(r.reader.Snippets().Orientation, 1);
  // Another model's PPD for the preset: its own defaults, switches too.
  std::string other = kResolutionAndDuplex;
  other.replace(other.find("Test Setter"), 11, "Other Model");
  // Loading another model resets the switches to their defaults: CDbegin off, CDend on,
  // Orientation 0.
  ASSERT_TRUE(r.Load(other));
  EXPECT_FALSE(r.reader.Snippets().CDbegin);
  EXPECT_TRUE(r.reader.Snippets().CDend);
  EXPECT_EQ(r.reader.Snippets().Orientation, 0);
}

TEST(PpdReader, ThePaperSizeLabelFallsBackToThePositionAndOtherwiseStays) {
  // Dimensions named differently from the page sizes: the k-th stands for the k-th.
  Reader r;
  ASSERT_TRUE(r.Load(Ppd({
      "*OpenUI *PageSize: PickOne",
      "*PageSize Small/Small: \"s\"",
      "*PageSize Large/Large: \"l\"",
      "*CloseUI: *PageSize",
      "*PaperDimension S/S: \"100 200\"",
      "*PaperDimension L/L: \"300 400\"",
  })));
  EXPECT_EQ(r.reader.PaperSizeLabel(), "");  // no default size named: left as it was
  // No PaperDimension name matches a page size, so position decides. Index 2 is Large, the second
  // option, which pairs with the second dimension L, 300 x 400 points, giving 105.83 x 141.11 mm.
  r.reader.ChooseGraphics(PpdGraphicsGroup::PageSize, 2);
  EXPECT_EQ(r.reader.PaperSizeLabel(), "105.83 X 141.11 MMs");
  // A PPD without dimensions leaves the label as it was.
  ASSERT_TRUE(r.Load(Ppd({"*OpenUI *PageSize: PickOne", "*PageSize A4/A4: \"a4\"",
                          "*CloseUI: *PageSize"})));
  r.reader.ChooseGraphics(PpdGraphicsGroup::PageSize, 1);
  // The PPD has no PaperDimension, so the label from the previous load stays.
  EXPECT_EQ(r.reader.PaperSizeLabel(), "105.83 X 141.11 MMs");
}

TEST(PpdReader, ACutLineEndsItsQuotedValueWhereTheQuoteWas) {
  const struct {
    const char* name;
    std::string text;
    std::string value;  // of the entry *Long
  } cases[] = {
      // A quote only in the part cut off still ends the value.
      {"quote_cut_off", "*Long: \"" + std::string(12000, 'x') + "\"\n*After: \"a\"\n",
       std::string(9999 - 8, 'x')},
      // A long line inside a value that goes on over several lines.
      {"continued", "*Long: \"first\n" + std::string(12000, 'y') + "\n last\"\n*After: \"a\"\n",
       "first\r\n" + std::string(9999, 'y') + "\r\n last"},
  };
  for (const auto& c : cases) {
    Reader r;
    ASSERT_TRUE(r.Load(c.text)) << c.name << ": " << r.error;
    ASSERT_EQ(r.reader.Entries().size(), 2u) << c.name;
    EXPECT_EQ(r.reader.Entries()[0].Value, c.value) << c.name;
    EXPECT_EQ(r.reader.Entries()[1].Value, "a") << c.name;
    // The cut line gives exactly one warning.
    EXPECT_EQ(r.reader.Warnings().size(), 1u) << c.name;
  }
}

// --- Failures and hostile files ------------------------------------------------------

TEST(PpdReader, AFileThatCannotBeOpenedLeavesAnEmptyParseAndKeepsTheNickName) {
  Reader r;
  ASSERT_TRUE(r.Load(kResolutionAndDuplex));
  r.reader.FName = "/no/such/file.ppd";
  std::string error;
  // The missing file is read after a good load.
  EXPECT_FALSE(r.reader.LoadPpd(error));
  // The error holds the path and the system's own message for the failed open.
  EXPECT_NE(error.find("/no/such/file.ppd: No such file or directory"), std::string::npos) << error;
  EXPECT_TRUE(r.reader.Entries().empty());
  EXPECT_TRUE(r.reader.Features().empty());
  EXPECT_EQ(r.reader.Snippets().Features, "");
  EXPECT_EQ(r.reader.Snippets().TargetDevice, "");
  // The nickname from the earlier load survives the failure.
  EXPECT_EQ(r.reader.Snippets().NickName, "Test Setter");
}

TEST(PpdReader, APpdWithoutNickNameKeepsThePreviousOneAndRestoresNothing) {
  Reader r;
  ASSERT_TRUE(r.Load(kResolutionAndDuplex));
  // Preset 12 is filled only after the first load. The second PPD has no NickName, so it keeps
  // "Test Setter" but restores none of the saved choices.
  r.settings.DestinationPresets[12].PpdNickName = "Test Setter";
  r.settings.DestinationPresets[12].PpdSelections = "1,1,0,1,0";
  ASSERT_TRUE(r.Load(Ppd({"*OpenUI *PageSize: PickOne", "*PageSize A4/A4: \"a4\"",
                          "*CloseUI: *PageSize"})));
  EXPECT_EQ(r.reader.Snippets().NickName, "Test Setter");
  EXPECT_EQ(r.reader.Graphics(PpdGraphicsGroup::PageSize).Selected, 0);
}

TEST(PpdReader, GzipFilesAreReadAsThePlainText) {
  TempDir dir;
  const std::string path = dir.File("setter.ppd.gz");
  // Written with zlib. LoadPpd reads the same text through FName despite the compression.
  gzFile out = gzopen(path.c_str(), "wb");
  gzwrite(out, kResolutionAndDuplex.data(), static_cast<unsigned>(kResolutionAndDuplex.size()));
  gzclose(out);
  Reader r;
  r.reader.FName = path;
  std::string error;
  ASSERT_TRUE(r.reader.LoadPpd(error)) << error;
  EXPECT_EQ(r.reader.Snippets().NickName, "Test Setter");
  // The three features are Resolution, Duplex and ColorModel.
  EXPECT_EQ(r.reader.Features().size(), 3u);
}

// The message must appear in the load error or in one of the warnings. An empty message always
// matches, so those cases check only whether the file loads and stays within the limits.
struct HostileCase {
  const char* name;
  std::string text;
  bool loads;
  const char* message;  // part of the error or of a warning
};

// Makes failures show the case name instead of the case's text.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::vector<HostileCase> HostileCases() {
  std::string groups;
  for (int i = 0; i < 3000; ++i)
    groups += Format("*OpenUI *G%d/Group %d: PickOne\r\n*G%d A/A: \"a\"\r\n*CloseUI: *G%d\r\n", i,
                     i, i, i);
  std::string garbage;
  // Bytes from a fixed formula, so every run reads the same file.
  for (int i = 0; i < 200000; ++i) garbage += static_cast<char>((i * 7919 + i / 13) % 256);
  return {
      {"long_line",
       "*NickName: \"Long\"\r\n*Long: \"" + std::string(100000, 'x') + "\"\r\n*After: \"read\"\r\n",
       true, "test.ppd:2: a line of 100009 characters is cut at 9999"},
      {"many_groups", groups, false, "test.ppd:3001: more than 1000 option groups"},
      {"open_quote", Ppd({"*NickName: \"Open", "*Next: value", "*Other: x"}), false,
       "test.ppd:1: the quoted value of *NickName has no closing quote"},
      {"missing_close",
       Ppd({"*OpenUI *A/A: PickOne", "*A One/One: \"1\"", "*OpenUI *B/B: PickOne",
            "*B Two/Two: \"2\"", "*CloseUI: *B"}),
       true, "test.ppd:1: *OpenUI *A has no *CloseUI; the group ends at line 3"},
      {"missing_close_at_end", Ppd({"*OpenUI *A/A: PickOne", "*A One/One: \"1\""}), true,
       "test.ppd:1: *OpenUI *A has no *CloseUI"},
      {"garbage", garbage, true, ""},
      {"language_level", Ppd({"*NickName: \"Level\"", "*LanguageLevel: \"three\""}), false,
       "test.ppd:2: LanguageLevel: 'three' is not a valid integer value"},
      {"no_second_asterisk", Ppd({"*OpenUI Odd/Odd: PickOne", "*Odd X/X: \"x\"", "*CloseUI: Odd"}),
       true, ""},
      {"empty", "", true, ""},
  };
}

class PpdHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(PpdHostile, IsToldOrCutNeverACrash) {
  const HostileCase& c = GetParam();
  Reader r;
  EXPECT_EQ(r.Load(c.text), c.loads) << r.error;
  // Gathers the error and every warning into one text to search for the message.
  std::string said = r.error;
  for (const std::string& w : r.reader.Warnings()) said += "\n" + w;
  EXPECT_NE(said.find(c.message), std::string::npos) << said;
  // Whatever is loaded stays within the reader's limits on option groups and keyword length.
  EXPECT_LE(r.reader.Features().size(), PpdReader::kMaxFeatures);
  for (const PpdEntry& e : r.reader.Entries()) EXPECT_LE(e.Keyword.size(), PpdReader::kMaxLineLength);
  if (std::string(c.name) == "long_line") {
    ASSERT_EQ(r.reader.Entries().size(), 3u);
    // The cut keeps kMaxLineLength characters of the line, less the 8 before the value.
    EXPECT_EQ(r.reader.Entries()[1].Value.size(), PpdReader::kMaxLineLength - 8);
    EXPECT_EQ(r.reader.Entries()[2].Value, "read");
  }
  // What was read can still be shown and chosen from.
  r.reader.DebugSnippetLines();
  if (!r.reader.Features().empty()) r.reader.ChooseOption(0, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, PpdHostile, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PpdHelpers, StrictIntegersAndSelectionTexts) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"3", true, 3},      {" 2 ", true, 2},   {"-1", true, -1}, {"+7", true, 7},
               {"", false, 0},      {"3a", false, 0},   {"0x10", false, 0},
               {"2147483647", true, 2147483647},         {"2147483648", false, 0},
               {"-2147483648", true, -2147483647 - 1}, {"1 2", false, 0}};
  for (const auto& c : cases) {
    int value = 0;
    EXPECT_EQ(StrictInt(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_EQ(ParseSelections("3,2,0,1,0,1,0"), (std::vector<int>{3, 2, 0, 1, 0, 1, 0}));
  EXPECT_EQ(ParseSelections(""), std::vector<int>{});
  // An empty text, or any empty field, gives no selections at all.
  EXPECT_EQ(ParseSelections("3,,1"), std::vector<int>{});
  // Only <1B> and <0A> become bytes here; <0a> and <0D> stay as text.
  EXPECT_EQ(ConvertJclEscapes("<1B>%-12345X<0A><0a><0D>"), "\x1b%-12345X\n<0a><0D>");
  EXPECT_EQ(ResolvePpdPath("/opt/folvane", "ppd/a.ppd"), "/opt/folvane/ppd/a.ppd");
  // A relative path is joined to the base folder, and an absolute one is kept.
  EXPECT_EQ(ResolvePpdPath("/opt/folvane", "/etc/cups/ppd/q.ppd"), "/etc/cups/ppd/q.ppd");
}

}  // namespace
}  // namespace folvane
