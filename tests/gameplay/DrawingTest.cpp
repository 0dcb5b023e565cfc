/*
 * Checks what the game objects send to the drawer: which picture set, in what order, and with what
 * position, scale, alpha and frame. Each test brings an object into a known state by updating it,
 * renders it into a RecordingDrawer and reads the recorded calls.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "gameplay/GameplayArt.h"
#include "gameplay/Submarine.h"

using namespace brinzel;
using namespace brinzel::test;

namespace {

// Each picture set gets its own number, so a recorded call shows which picture it came from.
struct Drawing : ::testing::Test, GameplayFixture {
  GameplayArt art;
  RecordingDrawer drawer;
  Drawing() {
    art.submarine = fakeSet(1);
    art.seashells[0] = fakeSet(2);
    art.powerupSparkle = fakeSet(3);
    art.vortex = fakeSet(4);
    art.torpedo = fakeSet(5);
  }
};

}  // namespace

TEST_F(Drawing, TheSubmarineBlinksWhileInvulnerableAndIsHiddenWhileDestroyed) {
  Submarine sub(&field, &shots, &art, 2);
  sub.render(drawer, 0, 0.0f);
  EXPECT_TRUE(drawer.calls.empty());  // not yet risen
  for (int t = 0; t < 30; ++t) {
    sub.control(368, 520, false, false);
    sub.update(t);
  }
  ASSERT_GT(sub.invulnerable, 0);
  for (int tick = 0; tick < 4; ++tick) sub.render(drawer, tick, 0.0f);
  ASSERT_EQ(drawer.calls.size(), 2u);  // ticks 2 and 3 of every four
  EXPECT_EQ(drawer.calls[0].set, fakeSet(1));
  EXPECT_EQ(drawer.calls[0].sprite.frame, 9);  // level
  sub.hit();
  for (int t = 30; t < 33; ++t) sub.update(t);
  drawer.calls.clear();
  // Tick 2 is one on which a blinking submarine would be drawn, so an empty record here can only
  // come from its being destroyed.
  sub.render(drawer, 2, 0.0f);
  EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(Drawing, BonusesDrawTheirPictureThenTheirSparkleAndVorticesGrowAsTheyAppear) {
  BonusManager b(&sounds, &art, &effects, 0, 1);
  b.spawnSeashell(0, 200, 200);
  b.spawnSpecial(400, 200, 10);
  b.update(0);
  b.render(drawer, 0.0f);
  // The seashell gives two calls, its picture and the sparkle over it, and the vortex one.
  ASSERT_EQ(drawer.calls.size(), 3u);
  EXPECT_EQ(drawer.calls[0].set, fakeSet(2));
  EXPECT_FLOAT_EQ(drawer.calls[0].sprite.scaleX, 1.5f);
  EXPECT_EQ(drawer.calls[1].set, fakeSet(3));
  EXPECT_FLOAT_EQ(drawer.calls[1].sprite.scaleX, 1.0f);
  EXPECT_EQ(drawer.calls[2].set, fakeSet(4));
  EXPECT_FLOAT_EQ(drawer.calls[2].sprite.alpha, 0.0f);  // fading in from 0
  EXPECT_FLOAT_EQ(drawer.calls[2].sprite.scaleX, 0.5f);
}

TEST_F(Drawing, ShotsPointAlongTheirFlight) {
  ShotManager s(&effects, &field, &sounds, &art);
  s.fire(100, 400, "normal");
  s.update(1, 13);
  // The 0.5 asks for a picture half way between two ticks.
  s.render(drawer, 0.5f);
  ASSERT_EQ(drawer.calls.size(), 1u);
  EXPECT_EQ(drawer.calls[0].set, fakeSet(5));
  EXPECT_NEAR(drawer.calls[0].sprite.rotation, 0.0f, 1e-4);  // straight up
  EXPECT_FLOAT_EQ(drawer.calls[0].sprite.y, 400.0f - 9.0f);
}
