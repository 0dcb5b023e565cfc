/*
 * Checks the grid of cells that the eels and shots move through: how it is generated, how hits
 * change it and release hidden bonuses, and how it is animated and drawn. Most access takes the
 * column first, but hit() takes the row first, so hit(3, 5) strikes the cell that cell(5, 3)
 * reads. Bonuses set free by a hit go into the fixture's BonusManager, where the tests look for
 * them. Cells are 32 pixels wide and placed by their centres.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"

using namespace brinzel;
using namespace brinzel::test;

namespace {

// The manager keeps pointers to the sounds and effects, so it is declared after them and destroyed
// before them.
struct FieldFixture : ::testing::Test {
  RecordingSounds sounds;
  CountingEffects effects;
  BonusManager bonuses{&sounds, nullptr, &effects, 0, 5};
};

}  // namespace

TEST_F(FieldFixture, GenerationBlocksTheCornerFillsTheTopAndLeavesTheBottomEmpty) {
  // Two fields built from the same seed, 1234, have to agree cell by cell, hidden bonuses
  // included.
  BubbleField a(23, 19, nullptr, &bonuses, 8, 1234, nullptr, nullptr);
  BubbleField b(23, 19, nullptr, &bonuses, 8, 1234, nullptr, nullptr);
  int bubbles = 0, hiddenPositive = 0, hiddenNegative = 0;
  for (int r = 0; r < 19; ++r) {
    for (int c = 0; c < 23; ++c) {
      ASSERT_EQ(a.cell(c, r), b.cell(c, r));
      ASSERT_EQ(a.hiddenBonus(c, r), b.hiddenBonus(c, r));
      if (c < 4 && r < 5) EXPECT_EQ(a.cell(c, r), BubbleField::Blocked);
      else if (r >= 14) EXPECT_EQ(a.cell(c, r), BubbleField::Empty) << c << "," << r;
      else EXPECT_TRUE(a.cell(c, r) == 0 || a.cell(c, r) == BubbleField::Bubble);
      if (a.cell(c, r) == BubbleField::Bubble) ++bubbles;
      // The sign tells the kinds apart: a positive value is a power-up, a negative one a special
      // bonus, and 0 means the cell hides nothing.
      if (a.hiddenBonus(c, r) > 0) {
        ++hiddenPositive;
        EXPECT_LE(a.hiddenBonus(c, r), 10240);
      }
      if (a.hiddenBonus(c, r) < 0) {
        ++hiddenNegative;
        EXPECT_GE(a.hiddenBonus(c, r), -10240);
      }
    }
  }
  // Without these counts the range checks above would also pass on a field with no bubbles or
  // bonuses.
  EXPECT_GT(bubbles, 20);
  EXPECT_GT(hiddenPositive, 0);
  EXPECT_GT(hiddenNegative, 0);
  EXPECT_EQ(a.left, 16);
  EXPECT_EQ(a.top, 16);

  BubbleField other(23, 19, nullptr, &bonuses, 8, 4321, nullptr, nullptr);
  bool differs = false;
  // Rows from 14 down are empty for any seed, so only the generated rows can show a difference.
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c < 23; ++c) differs |= other.cell(c, r) != a.cell(c, r);
  EXPECT_TRUE(differs);
}

TEST_F(FieldFixture, OutsideCellsAreBlockedAndUntouchable) {
  BubbleField f(23, 19, nullptr, &bonuses, 6, 1, nullptr, nullptr);
  // One cell just beyond each of the four edges. Writing to them must neither fail nor change what
  // isBlocked() reports.
  for (auto [c, r] : {std::pair{-1, 0}, {23, 0}, {0, -1}, {0, 19}}) {
    EXPECT_TRUE(f.isBlocked(c, r));
    f.clear(c, r);
    f.setBones(c, r);
    f.hit(r, c);
    EXPECT_TRUE(f.isBlocked(c, r));
  }
  f.setCell(10, 16, 0);
  EXPECT_FALSE(f.isBlocked(10, 16));
  f.setBones(10, 16);
  EXPECT_EQ(f.cell(10, 16), BubbleField::DoubleBones);
  EXPECT_TRUE(f.isBlocked(10, 16));
  f.clear(10, 16);
  EXPECT_FALSE(f.isBlocked(10, 16));
}

TEST_F(FieldFixture, HitsClearBubblesOnceAndReleaseTheirBonus) {
  BubbleField f(23, 19, nullptr, &bonuses, 6, 1, nullptr, nullptr);
  emptyField(f);
  f.setCell(2, 2, BubbleField::Blocked);
  f.setCell(5, 3, BubbleField::Bubble, 0);
  f.setCell(6, 3, BubbleField::Bubble, 7);      // power-up value 7
  f.setCell(7, 3, BubbleField::Bubble, -6000);  // special > 5119: depth charge

  f.hit(2, 2);
  EXPECT_EQ(f.cell(2, 2), BubbleField::Blocked);
  f.hit(3, 5);
  EXPECT_EQ(f.cell(5, 3), 0);
  EXPECT_TRUE(bonuses.bonusList().empty());
  f.hit(3, 6);
  f.hit(3, 6);  // already empty: nothing more
  ASSERT_EQ(bonuses.bonusList().size(), 1u);
  EXPECT_EQ(bonuses.bonusList().front()->name(), "slowdown");
  EXPECT_EQ(bonuses.bonusList().front()->x, 6 * 32 + 16);
  // The hidden value stays 7 after its release. What keeps the second hit from releasing it again
  // is that the cell is now empty, so a cell that is refilled needs its value set anew.
  EXPECT_EQ(f.hiddenBonus(6, 3), 7);
  f.hit(3, 7);
  ASSERT_EQ(bonuses.bonusList().size(), 2u);
  EXPECT_EQ(bonuses.bonusList().back()->name(), "depthcharge");
}

TEST_F(FieldFixture, BonesNeverYieldAPowerUp) {
  BubbleField f(23, 19, nullptr, &bonuses, 6, 99, nullptr, nullptr);
  emptyField(f);
  // The outcome of a hit on bones is random, so it is repeated: at one in six, 400 hits give about
  // 67 vortices, enough for a stray power-up to show.
  for (int i = 0; i < 400; ++i) {
    f.setBones(10, 10);
    f.hit(10, 10);
    EXPECT_EQ(f.cell(10, 10), 0);
  }
  ASSERT_FALSE(bonuses.bonusList().empty());  // about one in six gives a vortex
  for (const auto& b : bonuses.bonusList()) EXPECT_EQ(b->name(), "vortex");
}

TEST_F(FieldFixture, AnimatesAndDrawsOnlyVisibleCells) {
  BubbleField f(3, 2, nullptr, &bonuses, 0, 1, fakeSet(1), fakeSet(2));
  emptyField(f);
  f.setCell(0, 0, BubbleField::SmallBubble);
  f.setCell(1, 0, BubbleField::Bubble);
  f.setCell(2, 0, BubbleField::Blocked);
  f.setCell(0, 1, BubbleField::Bones);
  f.setCell(1, 1, BubbleField::DoubleBones);
  for (int i = 0; i < 29; ++i) f.animate();
  EXPECT_EQ(f.frame(1, 0), 0);  // bubbles loop over 29 frames
  EXPECT_EQ(f.frame(0, 1), 29);

  RecordingDrawer d;
  f.render(d);
  // The blocked cell draws nothing, the small bubble, the bubble and the bones draw once each, and
  // double bones draw twice.
  ASSERT_EQ(d.calls.size(), 5u);
  EXPECT_EQ(d.calls[0].set, fakeSet(1));
  EXPECT_FLOAT_EQ(d.calls[0].sprite.scaleX, 0.66f);
  EXPECT_FLOAT_EQ(d.calls[1].sprite.x, 48.0f);
  EXPECT_EQ(d.calls[2].set, fakeSet(2));
  EXPECT_FLOAT_EQ(d.calls[3].sprite.scaleX, 1.25f);
  // The second picture of double bones runs 14 frames ahead and wraps at 32: from frame 29 it is
  // 43 & 31 = 11.
  EXPECT_EQ(d.calls[4].sprite.frame, (f.frame(1, 1) + 14) & 31);
  EXPECT_FLOAT_EQ(d.calls[4].sprite.y, 48.0f);

  // The rectangle takes its top before its left, which is why 200 comes back as left and 100 as
  // top.
  kestrune::Rectangle2D area(100, 200, 420, 520);
  BubbleField placed(10, 10, &area, &bonuses, 3, 111111, nullptr, nullptr);
  EXPECT_EQ(placed.left, 200);
  EXPECT_EQ(placed.top, 100);
}
