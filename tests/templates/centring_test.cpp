/*
 * Checks how a page is centred on an EPS bounding box. CentreOnBox sets a page's crops, and asks
 * whether to swap Width and Depth when the box and page orientations disagree. CentringQuestion
 * builds that question, and CentreTemplate forces the centred crops onto the template and every
 * position. A RecordingOperator replays queued answers and records each message shown, so the
 * tests can count questions and compare their text.
 */
#include "templates/centring.h"

#include <gtest/gtest.h>

#include "support/recording_operator.h"
#include "templates/layout.h"

namespace folvane {
namespace {

using testing::RecordingOperator;

struct CentringCase {
  const char* name;
  BoundingBox box;
  PageGeometry page;
  // Answers the operator gives, in order; empty when no question is expected.
  std::deque<Answer> answers;
  // Whether exactly one question is expected to be shown.
  bool asked;
  PageGeometry expected;
};

TEST(CentreOnBox, CropsAndTurns) {
  const CentringCase cases[] = {
      {"A4 box on an A4 page", {0, 0, 595, 842}, {210, 297, 100, 100, 9, 9}, {}, false,
       {210, 297, 100, 100, -0.05, 0.02}},
      {"letter box on an A4 page", {0, 0, 612, 792}, {210, 297, 100, 100, 0, 0}, {}, false,
       {210, 297, 100, 100, 2.95, -8.80}},
      {"half scale", {0, 0, 595, 842}, {210, 297, 50, 50, 0, 0}, {}, false,
       {210, 297, 50, 50, -52.52, -74.24}},
      {"landscape box, Yes turns the page", {0, 0, 842, 595}, {210, 297, 100, 100, 0, 0},
       {Answer::Yes}, true, {297, 210, 100, 100, 0.02, -0.05}},
      {"landscape box, No keeps it", {0, 0, 842, 595}, {210, 297, 100, 100, 0, 0}, {Answer::No},
       true, {210, 297, 100, 100, 43.52, -43.55}},
      {"square box on a landscape page", {0, 0, 500, 500}, {297, 210, 100, 100, 0, 0},
       {Answer::No}, true, {297, 210, 100, 100, -60.31, -16.81}},
  };
  for (const CentringCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOperator op;
    op.answers = c.answers;
    PageGeometry page = c.page;
    // True comes back only when the page was turned: a question was asked and the expected width
    // differs from the starting one, as in the Yes case where 210 by 297 becomes 297 by 210.
    EXPECT_EQ(CentreOnBox(c.box, page, op), c.asked && c.expected.Width != c.page.Width);
    EXPECT_EQ(op.messages.size(), c.asked ? 1u : 0u);
    EXPECT_DOUBLE_EQ(page.Width, c.expected.Width);
    EXPECT_DOUBLE_EQ(page.Depth, c.expected.Depth);
    EXPECT_DOUBLE_EQ(page.CropX, c.expected.CropX);
    EXPECT_DOUBLE_EQ(page.CropY, c.expected.CropY);
  }
}

TEST(CentreOnBox, QuestionText) {
  const Message m = CentringQuestion({0, 0, 842, 595}, 210, 297);
  EXPECT_EQ(m.text,
            "Bounding Box: X: (842 + 0) = 842 - Y: (595 + 0) = 595\r\nYour PAGE:      X: 210.00  -  "
            "Y: 297.00\r\n\r\nThe Bounding Box and your page dimensions are opposite.\r\nDo you "
            "want to autorotate your Width and Depth?");
  EXPECT_EQ(m.buttons, Buttons::YesNo);
}

TEST(CentreTemplate, ForcesTheCentredCropsOnEveryPosition) {
  Template t = NewTemplate();
  // Position 1 is custom with its own crop and width 100, yet FORCE gives it the same centred
  // crops and the template width 210.
  t.Pages[1].Custom = true;
  t.Pages[1].CropX = 7;
  t.Pages[1].Width = 100;
  RecordingOperator op;
  CentreTemplate(t, {0, 0, 612, 792}, op);
  EXPECT_DOUBLE_EQ(t.CropX, 2.95);
  EXPECT_DOUBLE_EQ(t.CropY, -8.80);
  for (int p = 0; p < 4; ++p) {
    EXPECT_DOUBLE_EQ(t.Pages[p].CropX, 2.95) << p;
    EXPECT_DOUBLE_EQ(t.Pages[p].CropY, -8.80) << p;
    EXPECT_DOUBLE_EQ(t.Pages[p].Width, 210) << p;
  }
  EXPECT_TRUE(t.Pages[1].Custom) << "FORCE keeps the custom flag";
}

}  // namespace
}  // namespace folvane
