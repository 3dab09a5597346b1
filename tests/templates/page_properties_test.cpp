// The page properties dialog on its own, with an owner that records its notices
// (as the Publication window will be), real page files and the real indexer.
#include "templates/page_properties.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace folvane {
namespace {

using testing::NoticeLog;
using testing::TempDir;
using testing::WritePage;
using Notices = std::vector<std::pair<int, int>>;

// Each test starts with a dialog opened for the recording log and showing position 5, so each
// expected notice pairs a notice number with that 5.
class PagePropertiesTest : public ::testing::Test {
 protected:
  PagePropertiesTest() {
    // Open comes before ShowPosition so the log is the owner that receives later notices; a dialog
    // given no position sends nothing, as NothingIsSentBeforeAPositionIsShown checks.
    properties.Open(log.Receiver());
    TemplatePage page;
    page.Name = "page01.eps";
    page.Width = 297.0;
    page.Depth = 210.0;
    page.CropX = 1.25;
    // The folder given here is the temporary folder, which is where CentreClick later looks for
    // page01.eps and where Browse starts.
    properties.ShowPosition(5, ValuesOf(page), dir.path());
  }

  testing::ScriptedDialogs d;
  testing::RecordingProgress progress;
  PageIndexer indexer;
  IndexerBoxFinder boxes{indexer, progress};
  // The dialog borrows the scripted dialogs and the box finder, which reads real page files
  // through the real indexer; members are built in declaration order, so both exist before the
  // dialog.
  PageProperties properties{d.dialogs, boxes};
  NoticeLog log;
  TempDir dir;
};

TEST_F(PagePropertiesTest, ShowsThePositionInShortestDecimalText) {
  EXPECT_TRUE(properties.open());
  EXPECT_TRUE(properties.visible());
  EXPECT_EQ(properties.caption(), "Page Properties - page01.eps");
  // Box order runs scale X, scale Y, width, depth, crop X, crop Y, name, the Box values 0 to
  // kBoxCount − 1; numbers show without trailing zeros, so 297.0 is "297" and 1.25 stays "1.25".
  const std::string shown[] = {"100", "100", "297", "210", "1.25", "0", "page01.eps"};
  for (int b = 0; b < PageProperties::kBoxCount; ++b) {
    EXPECT_EQ(properties.box(static_cast<PageProperties::Box>(b)), shown[b]) << b;
  }
  EXPECT_FALSE(properties.keep_custom());
  EXPECT_EQ(properties.folder(), dir.path());

  // The caption names at most 32 characters of a long name.
  PageValues values = properties.values();
  // A 40-character name shows cut to its first 32 characters after the fixed prefix.
  values.Name = std::string(40, 'n');
  properties.Refill(values);
  EXPECT_EQ(properties.caption(), "Page Properties - " + std::string(32, 'n'));
}

TEST_F(PagePropertiesTest, EveryBoxTicksKeepCustomWhenTypedAndSendsItsNoticeWhenLeft) {
  const char* typed[] = {"90", "95.5", "148", "210.25", "-2", "3", "cover.eps"};
  for (int b = 0; b < PageProperties::kBoxCount; ++b) {
    const auto box = static_cast<PageProperties::Box>(b);
    PageValues untouched = properties.values();
    // Custom is cleared and refilled before each box, so the tick seen after BoxEdited comes from
    // that box alone.
    untouched.Custom = false;
    properties.Refill(untouched);
    ASSERT_FALSE(properties.keep_custom());
    properties.BoxEdited(box, typed[b]);
    EXPECT_TRUE(properties.keep_custom()) << PageProperties::kBoxNames[static_cast<std::size_t>(b)];
    log.notices.clear();
    properties.BoxLeft(box);
    // Leaving box b sends notice b + 1 for position 5: scale X sends 1, the name box 7.
    EXPECT_EQ(log.notices, (Notices{{b + 1, 5}}));
  }
  const PageValues v = properties.values();
  // Custom, the last field, is ticked by the edits; the 0 before the name is typed into no box and
  // stays as it was.
  EXPECT_EQ(v, (PageValues{90, 95.5, 148, 210.25, -2, 3, 0, "cover.eps", true}));

  // Refilling by the owner does not tick it.
  PageValues plain;
  // A default PageValues puts 210 in the width box, so Refill rewrites the boxes yet leaves Keep
  // Custom off.
  properties.Refill(plain);
  EXPECT_FALSE(properties.keep_custom());
  EXPECT_EQ(properties.box(PageProperties::PWidth), "210");

  // A name the file cannot carry loses what it cannot hold.
  properties.BoxEdited(PageProperties::PPageName, "/say \"hi\".eps");
  // The leading slash and both double quotes are dropped, and the rest of the name keeps its
  // order.
  EXPECT_EQ(properties.box(PageProperties::PPageName), "say hi.eps");
}

TEST_F(PagePropertiesTest, RotationKeepCustomOkAndClose) {
  // Rotating counts one request to select the name and sends notice 8; ticking Keep Custom sends
  // 9.
  properties.RotateClick(3);
  EXPECT_EQ(properties.rotation(), 3);
  EXPECT_EQ(properties.select_name_requests(), 1);
  properties.KeepCustomClick(true);
  EXPECT_EQ(log.notices, (Notices{{8, 5}, {9, 5}}));
  EXPECT_TRUE(properties.values().Custom);

  // OK only hides the dialog, which stays open and owned; OK and Close each add a notice 10, and
  // Close also drops the owner.
  properties.OKClick();
  EXPECT_FALSE(properties.visible());
  EXPECT_TRUE(properties.open());
  properties.Close();
  EXPECT_FALSE(properties.open());
  EXPECT_EQ(properties.owner(), nullptr);
  EXPECT_EQ(log.notices, (Notices{{8, 5}, {9, 5}, {10, 5}, {10, 5}}));
  properties.Close();  // closed already: nothing more
  EXPECT_EQ(log.notices.size(), 4u);
}

TEST_F(PagePropertiesTest, NothingIsSentBeforeAPositionIsShown) {
  // A second dialog over the same services, opened but never given a position: leaving a box,
  // rotating and OK all stay silent.
  PageProperties fresh(d.dialogs, boxes);
  NoticeLog other;
  fresh.Open(other.Receiver());
  fresh.BoxLeft(PageProperties::PScaleX);
  fresh.RotateClick(1);
  fresh.OKClick();
  EXPECT_TRUE(other.notices.empty());
}

TEST_F(PagePropertiesTest, BrowseFillsTheNameAndMovesOnlyTheDialogsFolder) {
  TempDir pages;
  WritePage(pages.File("page02.eps"), 612, 792);
  d.open.answers = {pages.File("page02.eps")};
  // The open dialog starts in the dialog's own folder; a chosen file fills the name box with its
  // name alone, moves the dialog's folder to the file's folder, ticks Keep Custom and sends notice
  // 7, as leaving the name box would.
  properties.BrowseClick();
  ASSERT_EQ(d.open.requests.size(), 1u);
  EXPECT_EQ(d.open.requests[0].filter, "EPS Files|*.eps|PS Files|*.ps|ALL Files|*.*");
  EXPECT_EQ(d.open.requests[0].folder, dir.path());
  EXPECT_EQ(properties.box(PageProperties::PPageName), "page02.eps");
  EXPECT_EQ(properties.folder(), pages.path());
  EXPECT_TRUE(properties.keep_custom());
  EXPECT_EQ(log.notices, (Notices{{7, 5}}));

  // Cancelled, or a file whose name the Template cannot carry: nothing changes.
  d.open.answers = {""};
  // An empty answer stands for a cancelled dialog and shows no message; only the name with quotes
  // is told, and neither changes the box or sends a notice.
  properties.BrowseClick();
  d.open.answers = {pages.File("say\"hi\".eps")};
  properties.BrowseClick();
  EXPECT_EQ(properties.box(PageProperties::PPageName), "page02.eps");
  EXPECT_EQ(log.notices.size(), 1u);
  ASSERT_EQ(d.op.messages.size(), 1u);
  EXPECT_EQ(d.op.messages[0].text,
            "\"say\"hi\".eps\" cannot be a page name: it holds a character the file cannot carry.");
}

TEST_F(PagePropertiesTest, CentreUsesTheDialogsFolderAndMayTurnTheSize) {
  WritePage(dir.File("page01.eps"), 612, 792);  // portrait box, landscape page
  // Yes answers the question whether to turn the size to the file's orientation, so 297 × 210
  // becomes 210 × 297.
  d.op.answers = {Answer::Yes};
  properties.CentreClick();
  ASSERT_EQ(d.op.messages.size(), 1u);
  EXPECT_EQ(d.op.messages[0].buttons, Buttons::YesNo);
  EXPECT_EQ(properties.box(PageProperties::PWidth), "210.00");
  EXPECT_EQ(properties.box(PageProperties::PDepth), "297.00");
  // The expected crops are half the file size less the box: 612 × 792 points is 215.9 × 279.4 mm,
  // so (215.9 − 210) / 2 = 2.95 and (279.4 − 297) / 2 = −8.80, padded to the width of "-8.80".
  EXPECT_EQ(properties.box(PageProperties::PCropX), " 2.95");
  EXPECT_EQ(properties.box(PageProperties::PCropY), "-8.80");
  EXPECT_TRUE(properties.keep_custom());
  // The size boxes send nothing: the owner takes them with notice 10.
  EXPECT_EQ(log.notices, (Notices{{5, 5}, {6, 5}}));

  // No: the size stays, the crops follow it.
  PageValues landscape = properties.values();
  landscape.Width = 297.0;
  landscape.Depth = 210.0;
  properties.Refill(landscape);
  d.op.answers = {Answer::No};
  // With No the box stays 297 × 210, so (215.9 − 297) / 2 = −40.55 and (279.4 − 210) / 2 = 34.70.
  properties.CentreClick();
  EXPECT_EQ(properties.box(PageProperties::PWidth), "297");
  EXPECT_EQ(properties.box(PageProperties::PCropX), "-40.55");
  EXPECT_EQ(properties.box(PageProperties::PCropY), "34.70");

  // A file without a bounding box changes nothing.
  testing::WriteFile(dir.File("nobox.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n");
  // The name is switched to the file without a bounding box before the values are taken, so only
  // CentreClick's effect is compared.
  properties.BoxEdited(PageProperties::PPageName, "nobox.eps");
  const PageValues before = properties.values();
  log.notices.clear();
  properties.CentreClick();
  EXPECT_EQ(properties.values(), before);
  EXPECT_TRUE(log.notices.empty());
}

TEST_F(PagePropertiesTest, AnotherOwnerTakesTheDialogOverAfterTheFirstIsTold) {
  NoticeLog second;
  int owner = 0;
  // Opening for a second owner first sends notice 10 to the first one, then forgets the shown
  // position: index −1 and a caption with no name.
  properties.Open(second.Receiver(), &owner);
  EXPECT_EQ(log.notices, (Notices{{10, 5}}));
  EXPECT_EQ(properties.owner(), &owner);
  EXPECT_EQ(properties.index(), -1);
  EXPECT_EQ(properties.caption(), "Page Properties");
}

}  // namespace
}  // namespace folvane
