/*
 * Tests ProgressWindow, built from an input pump callback and a reference to the caller's quit
 * flag, which creation clears. Check pumps input once and reports whether work should stop, either
 * because the pump returned true or because Stop was clicked. A stopped window returns at once
 * without pumping, and its close box only hides it.
 */
#include "output/progress_window.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

TEST(ProgressWindow, StopSetsTheFlagAndQuitRequested) {
  bool quit = true;
  int pumps = 0;
  ProgressWindow window([&] { ++pumps; return false; }, quit);
  EXPECT_FALSE(quit) << "creation clears QuitRequested";
  EXPECT_EQ(window.caption(), "Folvane Progress");
  EXPECT_EQ(window.maximum(), 100);
  EXPECT_FALSE(window.Check());
  EXPECT_EQ(pumps, 1);
  window.StopButtonClick();
  EXPECT_TRUE(quit);
  EXPECT_TRUE(window.Check());
  EXPECT_EQ(pumps, 1) << "a stopped window needs no more input handled";
}

TEST(ProgressWindow, QuitDuringTheCheckStopsTheWork) {
  bool quit = false;
  ProgressWindow window([] { return true; }, quit);
  EXPECT_TRUE(window.Check());
  // Check stops the work when the pump returns true, but it leaves the flag alone.
  EXPECT_FALSE(quit) << "the quit stays with the event loop";
}

TEST(ProgressWindow, CloseBoxOnlyHides) {
  bool quit = false;
  ProgressWindow window(nullptr, quit);
  window.Show();
  window.SetText("page01.eps");
  window.SetMaximum(5000);
  window.SetPosition(2500);
  window.Close();
  EXPECT_FALSE(window.visible());
  EXPECT_FALSE(window.stopped());
  EXPECT_EQ(window.text(), "page01.eps");
  EXPECT_EQ(window.position(), 2500);
}

}  // namespace
}  // namespace folvane
