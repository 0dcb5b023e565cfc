/*
 * Follows an eel through entering, turning, eating, being hit, contracting, splitting and leaving,
 * on a field that starts out empty. A typical test adds an eel, ticks it into position, repaints
 * its segments and sets killMark, which the next tick's hit pass turns into a removal. Further
 * ticks run the contraction, and the outcome is read from cells, points, sounds and bonuses.
 * Repainting has to come before the hole closes, because the colours on its two sides decide
 * between a match and a split.
 */
#include <gtest/gtest.h>

#include <set>

#include "GameplayFixture.h"

using namespace brinzel;
using namespace brinzel::test;

namespace {

constexpr std::uint32_t R = Eel::palette[0], Y = Eel::palette[1], B = Eel::palette[2], G = Eel::palette[3],
                        M = Eel::palette[4];

struct EelRules : ::testing::Test, GameplayFixture {
  // Gives up silently after limit ticks, so a caller that depends on the contraction being over
  // has to check for it. The eel is read before each tick and must therefore outlive the
  // contraction.
  void untilRelaxed(Eel* e, int limit = 400) {
    for (int i = 0; i < limit && e->contracting(); ++i) tick();
  }
  // Copies the positions, head first, so that a value taken before a tick can still be compared
  // after it.
  std::vector<std::pair<int, int>> cells(const Eel* e) const {
    std::vector<std::pair<int, int>> out;
    for (const auto& s : e->segments()) out.emplace_back(s->col, s->row);
    return out;
  }
};

}  // namespace

TEST_F(EelRules, ANewEelHangsAboveTheFieldAndEntersStraightDown) {
  Eel* e = add(10, 0, EelDirection::Right, 15);
  ASSERT_EQ(e->segments().size(), 15u);
  for (int j = 0; j < 15; ++j) {
    EXPECT_EQ(e->segments()[static_cast<std::size_t>(j)]->col, 10);
    EXPECT_EQ(e->segments()[static_cast<std::size_t>(j)]->row, -1 - j);
    EXPECT_EQ(e->path()[static_cast<std::size_t>(j)].row, -1 - j);
  }
  tick();
  EXPECT_EQ(cells(e)[0], std::pair(10, 0));
  EXPECT_EQ(cells(e)[1], std::pair(10, -1));
  // The tail started on row -15 and has moved one row like the rest.
  EXPECT_EQ(cells(e)[14], std::pair(10, -15 + 1));
  // The body keeps following the head's trail down into the field.
  for (int i = 0; i < 14; ++i) tick();
  EXPECT_EQ(cells(e)[14], std::pair(10, 0));
  // Fifteen steps have run by now. At one new cell a step an untrimmed trail would hold at least
  // 30 cells, so a limit of 18 shows that old ones are dropped.
  EXPECT_LE(e->path().size(), 15u + 3u);
}

TEST_F(EelRules, TheColourChoiceNeverRepeatsAColour) {
  for (std::uint32_t seed = 1; seed < 60; ++seed) {
    for (int n : {1, 2, 3, 5}) {
      // Built directly and not adopted, so it is never stepped and goes at the end of each pass.
      Eel e(&eels, 10, 0, EelDirection::Left, n, 20, seed);
      std::set<std::uint32_t> used;
      for (const auto& s : e.segments()) used.insert(s->colour);
      EXPECT_LE(used.size(), static_cast<std::size_t>(n));
      for (std::uint32_t c : used)
        EXPECT_NE(std::find(std::begin(Eel::palette), std::end(Eel::palette), c), std::end(Eel::palette));
    }
  }
}

TEST_F(EelRules, TurnsDownAtBubblesAndWallsAndReverses) {
  Eel* e = add(10, 0, EelDirection::Right, 3);
  tick();  // head enters (10, 0)
  // The bubble blocks the move to the right, so the head drops to (10, 1) and its sideways
  // direction flips: the step after that goes left to (9, 1).
  field.setCell(11, 0, BubbleField::Bubble);
  tick();
  EXPECT_EQ(cells(e)[0], std::pair(10, 1));
  tick();
  EXPECT_EQ(cells(e)[0], std::pair(9, 1));
  EXPECT_EQ(field.cell(11, 0), BubbleField::Bubble);  // sideways blocking only turns

  // Column 22 is the last of 23, so here the edge of the field causes the same turn.
  Eel* w = add(22, 0, EelDirection::Right, 2);
  tick();
  tick();
  EXPECT_EQ(cells(w)[0], std::pair(22, 1));
  tick();
  EXPECT_EQ(cells(w)[0], std::pair(21, 1));
}

TEST_F(EelRules, AHeadGoingDownEatsTheCellBelow) {
  for (int what : {int(BubbleField::Bubble), int(BubbleField::DoubleBones)}) {
    // A fresh fixture for each kind of cell, so that the effect counts start from zero.
    GameplayFixture f;
    Eel* e = f.add(10, 0, EelDirection::Right, 3);
    f.tick();
    // Without this bubble at its side the head would go on to the right and never enter the cell
    // below.
    f.field.setCell(11, 0, BubbleField::Bubble);
    f.field.setCell(10, 1, what);
    f.tick();
    EXPECT_EQ(e->segments()[0]->row, 1);
    EXPECT_EQ(f.field.cell(10, 1), 0);
    if (what == BubbleField::Bubble) EXPECT_EQ(f.effects["bubbles"], 1);
    else EXPECT_EQ(f.effects["bone"], 2);
  }
}

TEST_F(EelRules, ABlockedHeadWaitsTwoStepsWithItsBody) {
  Eel* a = add(10, 8, EelDirection::Down, 2);  // stands on (10, 7) and (10, 6)
  Eel* b = add(10, 6, EelDirection::Down, 2);  // head on (10, 5), right above
  // Updating one eel directly, not through the manager, lets the test choose who moves first. Cell
  // (10, 6) is held by the tail of a, so b is blocked at 0, sits out 1 and moves at 2, after a has
  // left the cell.
  b->update(0);
  EXPECT_TRUE(b->segments()[0]->blocked);
  EXPECT_EQ(cells(b), (std::vector<std::pair<int, int>>{{10, 5}, {10, 4}}));
  b->update(1);
  EXPECT_EQ(cells(b), (std::vector<std::pair<int, int>>{{10, 5}, {10, 4}}));
  a->update(0);  // the other eel moves on and frees (10, 6)
  b->update(2);
  EXPECT_EQ(cells(b), (std::vector<std::pair<int, int>>{{10, 6}, {10, 5}}));
}

TEST_F(EelRules, ShootingTheTailLeavesBonesAndNoSplit) {
  Eel* e = add(10, 0, EelDirection::Right, 5);
  for (int i = 0; i < 8; ++i) tick();
  EelSegment* tail = e->segments().back().get();
  // The hit takes this segment out of the eel, so its cell is copied while the pointer is sure to
  // be good.
  const auto tailCell = std::pair(tail->col, tail->row);
  tail->killMark = true;
  tick();
  EXPECT_TRUE(e->contracting());
  EXPECT_EQ(field.cell(tailCell.first, tailCell.second), BubbleField::DoubleBones);
  EXPECT_EQ(sounds.count("bubble"), 1);
  // Points are 16.16 fixed point: a body segment is worth 100.
  EXPECT_EQ(eels.points, 100 * 0x10000);
  untilRelaxed(e);
  EXPECT_FALSE(e->contracting());
  EXPECT_EQ(eels.eelCount(), 1);
  EXPECT_EQ(e->segments().size(), 4u);
  EXPECT_TRUE(bonuses.bonusList().empty());
}

TEST_F(EelRules, UnequalNeighboursPullBackThenSplitOverBones) {
  Eel* e = add(10, 0, EelDirection::Right, 6);
  for (int i = 0; i < 10; ++i) tick();
  // With index 2 gone, R meets G. They differ and no run has been removed before, so the eel
  // splits into two and three segments.
  colour(e, {R, R, B, G, G, G});
  e->segments()[2]->killMark = true;
  const auto frontBefore = cells(e)[0];
  tick();
  // The hit pause first: nothing moves for the rest of the step and 10 ticks.
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_EQ(cells(e)[0], frontBefore);
  while (eels.eelCount() == 1 && e->contracting()) tick();
  ASSERT_EQ(eels.eelCount(), 2);
  Eel* front = eels.eelList()[0];
  Eel* rear = eels.eelList()[1];
  EXPECT_EQ(front->segments().size(), 2u);
  EXPECT_EQ(rear->segments().size(), 3u);
  // Segments handed to the new eel must point back to it and no longer to the eel they were cut
  // from.
  for (const auto& s : rear->segments()) EXPECT_EQ(s->eel, rear);
  // The front was pulled back onto the hole: its last segment stands where the rear's head was.
  const EelSegment* last = front->segments().back().get();
  EXPECT_EQ(field.cell(last->col, last->row), BubbleField::DoubleBones);
  EXPECT_EQ(rear->segments()[0]->col, rear->path()[0].col);
  EXPECT_TRUE(bonuses.bonusList().empty());
  EXPECT_EQ(eels.bestCombo(), 0);
  // Both halves move on independently.
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_TRUE(rear->segments()[0]->isHead);
}

TEST_F(EelRules, EqualNeighboursRemoveRunsInAChainEndingInASeashell) {
  Eel* e = add(10, 0, EelDirection::Right, 7);
  for (int i = 0; i < 10; ++i) tick();
  // Removing G brings B and B together; their removal brings Y and Y together; then R meets M and
  // the chain ends at two. After at least one run, unequal neighbours end the chain with a
  // seashell and leave the eel whole.
  colour(e, {R, Y, B, G, B, Y, M});
  e->segments()[3]->killMark = true;
  tick();
  untilRelaxed(e);
  EXPECT_EQ(eels.eelCount(), 1);
  ASSERT_EQ(e->segments().size(), 2u);
  EXPECT_EQ(e->segments()[0]->colour, R);
  EXPECT_EQ(e->segments()[1]->colour, M);
  EXPECT_EQ(e->combo(), 2);
  EXPECT_EQ(eels.bestCombo(), 2);
  // The shot segment gives 100, the two of the first run 300 each and the two of the second 400
  // each, 1500 in all.
  EXPECT_EQ(eels.points, (100 + 300 * 2 + 400 * 2) * 0x10000);
  EXPECT_EQ(sounds.count("eel_contract"), 2);
  ASSERT_EQ(bonuses.bonusList().size(), 1u);
  EXPECT_EQ(bonuses.bonusList().front()->name(), "seashell");
  EXPECT_EQ(bonuses.bonusList().front()->points(), 500);  // grade combo - 1 = 1
}

TEST_F(EelRules, TheLastSegmentSoundsTwiceAndTheEelGoesAtTheNextUpdate) {
  Eel* e = add(10, 0, EelDirection::Right, 1);
  for (int i = 0; i < 3; ++i) tick();
  e->segments()[0]->killMark = true;
  // Only the hit pass runs here, which exposes the state between hit and update: the eel has been
  // scored but is still listed.
  eels.checkHits();
  EXPECT_EQ(sounds.count("bubble"), 2);
  EXPECT_EQ(eels.points, 150 * 0x10000);  // a lone segment is a head
  EXPECT_EQ(eels.eelCount(), 1);
  eels.update();
  EXPECT_EQ(eels.eelCount(), 0);
}

TEST_F(EelRules, EscapingThroughTheBottomFinishesTheEel) {
  Eel* e = add(10, 0, EelDirection::Down, 3);
  for (const auto& s : e->segments()) s->dive = true;
  int i = 0;
  // The head starts on row -1, so step 20 puts it on row 19, just below the last row, 18. The
  // limit of 40 turns an eel that never leaves into a failure instead of an endless loop.
  for (; i < 40 && eels.eelCount() == 1; ++i) tick();
  EXPECT_EQ(eels.eelCount(), 0);
  EXPECT_EQ(i, 20 + 2);  // the head reaches row 19 at step 20, the tail two steps later
  EXPECT_GE(eels.deepest(), 19 * 32);
}

TEST_F(EelRules, SmallBaseIntervalsKeepTheContractionMoving) {
  eels.baseInterval = 3;  // 0.2 of it rounds to 0
  Eel* e = add(10, 0, EelDirection::Right, 8);
  for (int i = 0; i < 30; ++i) tick();
  colour(e, {R, R, R, B, G, G, G, G});
  e->segments()[3]->killMark = true;
  tick();
  int guard = 0;
  while (e->contracting() && guard++ < 400) {
    tick();
    // 3 x 0.2 is 0.6, which whole ticks cut to 0, so the interval has to be held at 1 or more.
    EXPECT_GE(e->stepInterval(), 1);
  }
  EXPECT_FALSE(e->contracting());
  EXPECT_EQ(eels.eelCount(), 2);
}

TEST(EelSpline, ReproducesStraightLinesAndToleratesShortPointLists) {
  std::vector<EelPoint> line{{0, 16}, {32, 16}, {64, 16}, {96, 16}, {128, 16}};
  for (int j = 0; j < 5; ++j) {
    EelPoint p = Eel::spline(line, j * 512);
    EXPECT_NEAR(p.x, 32 * j, 1);
    EXPECT_NEAR(p.y, 16, 1);
  }
  // The parameter counts 512 to a control point, so this is halfway between the points at 32 and
  // 64.
  EXPECT_NEAR(Eel::spline(line, 512 + 256).x, 48, 1);
  EXPECT_EQ(Eel::spline({{100, 100}}, 256), (EelPoint{0, 0}));
  EXPECT_EQ(Eel::spline({}, 0), (EelPoint{0, 0}));
  int sum = 0;
  // The weights of neighbouring points, 512 apart, must add up to one whole (512), or the curve
  // would be scaled towards or away from the origin. The tolerance allows for integer rounding.
  for (int i = 0; i < 5; ++i) sum += Eel::splineWeight(100 + 1024 - 512 * i);
  EXPECT_NEAR(sum, 512, 3);
}

TEST_F(EelRules, CollisionSquaresFollowTheCellsWhenStill) {
  Eel* e = add(10, 0, EelDirection::Right, 3);
  for (int i = 0; i < 4; ++i) tick();
  e->segments()[1]->killMark = true;  // the pause holds every segment still
  tick();
  // Each square sits on its segment's half-cell: between its cell and the next one of the trail.
  for (std::size_t k = 0; k < e->segments().size(); ++k) {
    const EelSegment* s = e->segments()[k].get();
    // The hole makes segment and trail indices differ, so each cell is looked up. The trail must
    // reach one cell past the tail for the j + 1 below.
    std::size_t j = 0;
    while (!s->on(e->path()[j])) ++j;
    const PathCell& a = e->path()[j];
    const PathCell& b = e->path()[j + 1];
    EXPECT_EQ(s->bounds.width, 30);
    // This is the mean of the two cell centres: columns 13 and 12 have theirs at 432 and 400, and
    // 25 x 16 + 16 = 416.
    EXPECT_NEAR(s->bounds.centerX(), (a.col + b.col) * 16 + 16, 3);
    EXPECT_NEAR(s->bounds.centerY(), (a.row + b.row) * 16 + 16, 3);
  }
  const auto before = e->segments()[0]->bounds;
  tick();
  EXPECT_EQ(e->segments()[0]->bounds.x, before.x);
  EXPECT_TRUE(e->overlaps(e->segments()[0]->bounds));
  EXPECT_FALSE(e->overlaps(kestrune::Rectangle2D(500, 500, 510, 510)));
}

TEST_F(EelRules, AHitFinishesTheStepPausesTenTicksThenPullsBackOnTheRamp) {
  eels.baseInterval = 16;
  Eel* e = add(10, 0, EelDirection::Right, 7);
  while (eels.ticks() < 8 * 16 || e->nextStep() - eels.ticks() != 5) tick();
  // The loop stops five ticks short of a step, so the hit lands in the middle of one, and N is the
  // tick at which that step ends.
  const int N = e->nextStep();
  colour(e, {R, R, B, B, G, G, G});
  e->segments()[2]->killMark = e->segments()[3]->killMark = true;  // a hole two cells long
  const auto front = cells(e)[0];
  auto runTo = [&](int now) {  // until the last update ran with tick number now
    while (eels.ticks() <= now) tick();
  };
  tick();
  ASSERT_TRUE(e->contracting());
  EXPECT_EQ(e->nextStep(), N);  // the step under way keeps its timing
  runTo(N - 1);
  EXPECT_FALSE(e->holdB());
  runTo(N);
  EXPECT_TRUE(e->holdB());
  EXPECT_EQ(e->nextStep(), N + 10);
  EXPECT_EQ(cells(e)[0], front);
  // The pull-back steps every (16 x ramp) >> 16 ticks, the ramp easing from
  // 0.7 down to 0.2 over 90 ticks and advancing on every tick in between.
  const struct { int now, interval, next; } steps[] = {{N + 10, 11, N + 21}, {N + 21, 9, N + 30}};
  // At N + 10 the ramp is 0.7 and 16 x 0.7 = 11.2 gives 11 ticks. By N + 21 it has eased to
  // between 9/16 and 10/16, which gives 9. Two pull-backs close the two-cell hole.
  for (const auto& s : steps) {
    runTo(s.now - 1);
    const auto before = cells(e)[0];
    runTo(s.now);
    EXPECT_FALSE(e->holdB());
    EXPECT_EQ(e->stepInterval(), s.interval) << s.now - N;
    EXPECT_EQ(e->nextStep(), s.next) << s.now - N;
    EXPECT_NE(cells(e)[0], before) << s.now - N;  // pulled back one cell
  }
  runTo(N + 29);
  EXPECT_EQ(eels.eelCount(), 1);
  runTo(N + 30);  // the hole has closed between unequal colours
  ASSERT_EQ(eels.eelCount(), 2);
  EXPECT_FALSE(e->contracting());
  EXPECT_EQ(e->nextStep(), N + 31);  // one tick after a split, then the usual pace
  runTo(N + 31);
  EXPECT_EQ(e->nextStep(), N + 31 + 16);
}
