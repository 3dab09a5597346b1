/*
 * Tests ImposeChecks, which takes the job settings, the sections, a section count and an operator,
 * puts its questions to the operator and returns whether imposition may go on. A RecordingOperator
 * keeps each message it is shown and replies from its scripted answers. The tests check four
 * things: default settings ask nothing; the four warnings come in a fixed order; a No ends the
 * checks at once; and when plate colours are in use, every section needs a colour. An empty
 * process queue also turns AllProcess on.
 */
#include "output/impose_checks.h"

#include <gtest/gtest.h>

#include "support/recording_operator.h"

namespace folvane {
namespace {

using testing::RecordingOperator;

TEST(ImposeChecks, UsualSettingsAskNothing) {
  JobSettings s;
  Sections sections;
  RecordingOperator op;
  EXPECT_TRUE(ImposeChecks(s, sections, 2, op));
  EXPECT_TRUE(op.messages.empty());
}

TEST(ImposeChecks, QuestionsInOrderAndNoStops) {
  JobSettings s;
  // Each of these four settings raises one Yes/No question, in the order checked below.
  s.BlackAngle = 15;
  s.MaxCrop = 5;
  s.ProofMode = true;
  s.TestTemplate = true;
  Sections sections;
  RecordingOperator op;
  op.answers = {Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes};
  EXPECT_TRUE(ImposeChecks(s, sections, 1, op));
  ASSERT_EQ(op.messages.size(), 4u);
  EXPECT_EQ(op.messages[0], (Message{"Angle is set at  15 degrees - Continue?", "ANGLE WARNING",
                                     Icon::Question, Buttons::YesNo}));
  EXPECT_EQ(op.messages[1].text, "Bleed has been set to   5mm - Continue?");
  EXPECT_EQ(op.messages[1].title, "BLEED WARNING");
  EXPECT_EQ(op.messages[2].text, "Proof Mode - Continue?");
  EXPECT_EQ(op.messages[2].title, "PROOFMODE WARNING");
  EXPECT_EQ(op.messages[3].text, "Test template Mode - continue?");
  EXPECT_EQ(op.messages[3].title, "MODE");

  // For no_at = 2 the operator answers Yes, Yes, No. The checks return false and show exactly
  // three messages, so nothing is asked after the No.
  for (int no_at = 0; no_at < 4; ++no_at) {
    RecordingOperator declining;
    declining.answers.assign(static_cast<std::size_t>(no_at), Answer::Yes);
    declining.answers.push_back(Answer::No);
    // A fresh copy for each run, since ImposeChecks can change the settings it is given, as
    // AllProcess shows further down.
    JobSettings t = s;
    EXPECT_FALSE(ImposeChecks(t, sections, 1, declining)) << no_at;
    EXPECT_EQ(declining.messages.size(), static_cast<std::size_t>(no_at + 1));
  }
}

TEST(ImposeChecks, EverySectionNeedsAColourWhenColoursAreUsed) {
  JobSettings s;
  s.PlateColours = {"15   Cyan"};
  Sections sections;
  sections.At(0).Colour = "Cyan";
  sections.At(2).Colour = "Cyan";
  RecordingOperator op;
  // Of five sections only the first and third have a colour. The message lists the others by
  // one-based number, 2, 4 and 5.
  EXPECT_FALSE(ImposeChecks(s, sections, 5, op));
  ASSERT_EQ(op.messages.size(), 1u);
  EXPECT_EQ(op.messages[0].text, "The following sections - [ 2 4 5] - have NO colours allocated");
  EXPECT_FALSE(s.SeparateFiles);
  sections.At(1).Colour = sections.At(3).Colour = sections.At(4).Colour = "Cyan";
  // Once all five sections have a colour, the same operator passes with no answers left, because
  // no question is asked.
  EXPECT_TRUE(ImposeChecks(s, sections, 5, op));
}

TEST(ImposeChecks, AnEmptySelectionMeansAllSections) {
  JobSettings s;
  s.AllProcess = false;
  Sections sections;
  RecordingOperator op;
  // An empty ProcessQueue with AllProcess off switches AllProcess on.
  EXPECT_TRUE(ImposeChecks(s, sections, 3, op));
  EXPECT_TRUE(s.AllProcess);
  s.AllProcess = false;
  s.ProcessQueue = "2";
  EXPECT_TRUE(ImposeChecks(s, sections, 3, op));
  // A queue that names a section leaves AllProcess off.
  EXPECT_FALSE(s.AllProcess);
}

}  // namespace
}  // namespace folvane
