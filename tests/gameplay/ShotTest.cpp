/*
 * Follows shots from firing to removal, using the field, eels, recorded sounds and counted effects
 * that the fixture supplies. fire() adds a shot chosen by name, update() moves the shots, and
 * checkCells() and hitTest() let them meet field cells or an eel segment. The tests then read the
 * result from the shot list, the kill marks and the records. Positions are pixels on 32-pixel
 * cells with y growing downwards, so a rising shot has a negative vy.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "gameplay/SharkShot.h"

using namespace brinzel;
using namespace brinzel::test;

namespace {

// GoogleTest builds a new Shots for each test, so the shot list, sounds and effect counts start
// afresh. only() returns the front entry without checking the count, so the list must not be
// empty.
struct Shots : ::testing::Test, GameplayFixture {
  Shot& only() { return *shots.shotList().front(); }
  // The rectangle takes its vertical edge before its horizontal one, hence y first. The result is
  // a 30-pixel square centred on (x, y).
  void place(EelSegment* s, int x, int y) { s->bounds = kestrune::Rectangle2D(y - 15, x - 15, y + 15, x + 15); }
};

}  // namespace

TEST_F(Shots, FireCreatesTheKindForEachNameAndNothingForOthers) {
  shots.fire(100, 500, "laser");
  EXPECT_TRUE(shots.shotList().empty());
  EXPECT_TRUE(sounds.played.empty());
  struct Case {
    const char* name;
    const char* sound;
    int vy;
    bool cells, kills;
  };
  for (const Case& c :
       {Case{"normal", "shot", -18, true, true}, Case{"heavy", "heavy_shot", -14, true, true},
        Case{"spike_shot", "shot", -9, false, true}, Case{"shark_shot", "shark_attack", 0, true, false}}) {
    // Each case needs its own fixture: shots and sounds left by the previous case would break the
    // checks for exactly one of each.
    GameplayFixture f;
    f.shots.fire(100, 500, c.name);
    ASSERT_EQ(f.shots.shotList().size(), 1u) << c.name;
    const Shot& s = *f.shots.shotList().front();
    EXPECT_EQ(f.sounds.played, std::vector<std::string>{c.sound});
    // Speeds are fixed point with 16 fraction bits, so 18 pixels up per update is stored as -18 *
    // 65536.
    EXPECT_EQ(s.vy, c.vy * 65536) << c.name;
    EXPECT_EQ(s.hitsCells(), c.cells) << c.name;
    EXPECT_EQ(s.killsSegment(), c.kills) << c.name;
  }
}

TEST_F(Shots, AStandardTorpedoDiesAboveTheTopAtItsThirtiethUpdate) {
  shots.fire(100, 520, "normal");
  // At 18 pixels per update, 29 updates bring y from 520 to -2, where the torpedo is still alive;
  // the thirtieth brings it to -20 and kills it.
  for (int i = 1; i <= 29; ++i) {
    shots.update(i, 13);
    ASSERT_FALSE(only().dead) << i;
  }
  shots.update(30, 13);
  EXPECT_TRUE(only().dead);
  EXPECT_EQ(only().y, -20);
  EXPECT_EQ(effects["trail"], 30);
  // A dead shot stays in the list until the next update, which is why only() could still be used
  // above.
  shots.update(31, 13);
  EXPECT_TRUE(shots.shotList().empty());
}

TEST_F(Shots, TorpedoesStopAtTheFirstBubbleWhileHeavyOnesClearAColumnOfBubblesAndBones) {
  for (int r : {5, 9}) field.setCell(3, r, BubbleField::Bubble);
  field.setCell(3, 7, BubbleField::DoubleBones);
  shots.fire(3 * 32 + 16, 10 * 32 + 16, "heavy");
  // Both start at y 336 in row 10. After one update this one is at 318, inside row 9, while the
  // heavy one is at 322, still in row 10. That leaves rows 7 and 5 to the heavy torpedo.
  shots.fire(3 * 32 + 10, 10 * 32 + 16, "normal");
  for (int t = 1; t < 20; ++t) {
    shots.update(t, 13);
    shots.checkCells();
  }
  for (int r : {5, 7, 9}) EXPECT_EQ(field.cell(3, r), 0) << r;
  // One sound per cleared cell, the bones cell included.
  EXPECT_EQ(sounds.count("hit_bubble"), 3);
  ASSERT_EQ(effects["bone"], 2);
  for (auto [vx, vy] : effects.velocities) {
    EXPECT_TRUE(vx >= -5.0f && vx < 5.0f) << vx;
    EXPECT_TRUE(vy >= -15.0f && vy < -5.0f) << vy;
  }
  // The standard torpedo met the bubble first and was used up there.
  ASSERT_EQ(shots.shotList().size(), 1u);
  EXPECT_EQ(only().vy, -14 * 65536);
}

TEST_F(Shots, HitTestUsesTheFirstOverlappingShotByKind) {
  EelSegment seg;
  place(&seg, 200, 300);
  shots.fire(500, 300, "normal");  // far away
  EXPECT_FALSE(shots.hitTest(seg.bounds, &seg));
  // The segment spans y 285 to 315, so a shot centred at 320 overlaps it only through its own
  // height.
  shots.fire(200, 320, "heavy");
  EXPECT_TRUE(shots.hitTest(seg.bounds, &seg));
  EXPECT_TRUE(shots.hitTest(seg.bounds, &seg));  // heavy torpedoes pass through
  EXPECT_EQ(shots.shotList().size(), 2u);
  GameplayFixture f;
  f.shots.fire(200, 320, "normal");
  EXPECT_TRUE(f.shots.hitTest(seg.bounds, &seg));
  EXPECT_TRUE(f.shots.shotList().empty());  // used up
  // rfind with position 0 is a prefix test, so any ending after "hit_eel" is accepted.
  EXPECT_EQ(f.sounds.played.back().rfind("hit_eel", 0), 0u);
  EXPECT_EQ(f.effects["explosion"], 1);
}

TEST_F(Shots, ASpikeBurstMarksEverySegmentWithinThreeCells) {
  Eel* a = add(10, 0, EelDirection::Right, 1);
  Eel* b = add(14, 0, EelDirection::Right, 1);
  Eel* c = add(8, 0, EelDirection::Right, 1);
  for (auto [e, col, row] : {std::tuple{a, 10, 10}, {b, 13, 10}, {c, 8, 12}}) {
    e->segments()[0]->col = col;
    e->segments()[0]->row = row;
  }
  shots.fire(10 * 32 + 16, 10 * 32 + 16, "spike_shot");
  shots.checkCells();  // spike shots ignore cells
  EXPECT_EQ(shots.shotList().size(), 1u);
  Shot& spike = only();
  // Only a is touched; c is marked because the burst measures the distance to other segments too,
  // at 256 units per cell.
  EXPECT_TRUE(spike.onTouch(a->segments()[0].get()));
  EXPECT_TRUE(a->segments()[0]->killMark);
  EXPECT_FALSE(b->segments()[0]->killMark);  // 3 cells: 768, not closer
  EXPECT_TRUE(c->segments()[0]->killMark);   // (2, 2): about 724
  EXPECT_EQ(effects["spike"], 1);
}

TEST_F(Shots, ASharkWithoutPreyRisesAndLeavesTheTop) {
  shots.fire(300, 200, "shark_shot");
  int t = 1;
  for (; t < 200 && !only().dead; ++t) shots.update(t, 13);
  EXPECT_EQ(only().x, 300);
  EXPECT_LT(only().y, -50);
  // The shark climbs 6 pixels per update: 41 updates reach -46 and the 42nd reaches -52, past -50.
  // The loop increments t once more after that update, hence t - 1.
  EXPECT_EQ(t - 1, (200 + 51) / 6 + 1);
}

TEST_F(Shots, ASharkHuntsTheNearestHeadAtOrAboveItAndBitesOffTheFront) {
  Eel* a = add(5, 0, EelDirection::Right, 6);
  Eel* b = add(12, 0, EelDirection::Right, 3);
  Eel* c = add(18, 0, EelDirection::Right, 3);
  tick();
  place(a->segments()[0].get(), 300, 200);
  place(b->segments()[0].get(), 400, 100);
  place(c->segments()[0].get(), 352, 530);  // nearest, but below the shark
  shots.fire(350, 500, "shark_shot");
  auto* shark = dynamic_cast<SharkShot*>(&only());
  ASSERT_NE(shark, nullptr);
  // From (350, 500), the head of a is about 304 pixels away and that of b about 403, so a wins
  // once c is ruled out.
  shots.update(1, 13);
  EXPECT_EQ(shark->target(), a->segments()[0].get());
  EXPECT_LT(shark->y, 500);
  EXPECT_FALSE(shots.hitTest(a->segments()[1]->bounds, a->segments()[1].get()));  // not its target
  shark->onTouch(a->segments()[0].get());
  EXPECT_TRUE(shark->hasStruck());
  // The bite marks the head and the three segments behind it, leaving the last two of six.
  for (std::size_t i = 0; i < a->segments().size(); ++i) EXPECT_EQ(a->segments()[i]->killMark, i < 4) << i;

  // When its prey dies by other means it looks again.
  GameplayFixture f;
  Eel* e = f.add(10, 0, EelDirection::Right, 3);
  f.tick();
  f.shots.fire(e->segments()[0]->bounds.centerX(), 500, "shark_shot");
  auto* hunter = dynamic_cast<SharkShot*>(f.shots.shotList().front().get());
  f.shots.update(1, 13);
  ASSERT_EQ(hunter->target(), e->segments()[0].get());
  e->segments()[0]->killMark = true;
  // No shots.update() follows, so the target must be cleared by the removal of the prey itself.
  f.eels.checkHits();
  EXPECT_EQ(hunter->target(), nullptr);
}

TEST_F(Shots, ASharkLetsGoOfAHeadWhoseEelSwamOutThroughTheBottom) {
  add(10, 19, EelDirection::Down, 2);
  eels.update();  // the head steps onto the row below the field
  shots.fire(200, 600, "shark_shot");
  auto* shark = dynamic_cast<SharkShot*>(&only());
  shots.update(1, 13);
  ASSERT_NE(shark->target(), nullptr);
  eels.update();  // the tail follows: the eel is finished and deleted
  ASSERT_EQ(eels.eelCount(), 0);
  // Let go at once, before the shark next looks: the old address may be
  // handed to the next eel straight away.
  EXPECT_EQ(shark->target(), nullptr);
  Eel* next = add(10, 19, EelDirection::Down, 2);
  for (const auto& s : next->segments()) EXPECT_FALSE(shark->onTouch(s.get()) || shark->hasStruck());
  for (const auto& s : next->segments()) EXPECT_FALSE(s->killMark);
}
