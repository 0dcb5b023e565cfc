/*
 * Drives a submarine tick by tick with pointer and button input and checks its rise, movement,
 * weapon queue, loss of lives and slowdown rings. Most tests first call activate(), because a new
 * submarine starts out respawning. Collected weapon bonuses enter a queue that the right button
 * uses up, with an indicator for each bonus. Shots are observed through the sounds they play.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "gameplay/PowerUp.h"
#include "gameplay/Submarine.h"

using namespace brinzel;
using namespace brinzel::test;

namespace {

struct SubmarineRules : ::testing::Test, GameplayFixture {
  // Starts with three lives; the rise into place takes one, so tests that call activate() continue
  // with two.
  Submarine sub{&field, &shots, nullptr, 3};
  int now = 0;

  // Input is set before the update, and the tick number rises by one per step, so tick differences
  // equal step counts.
  void step(int x, int y, bool left = false, bool right = false) {
    sub.control(x, y, left, right);
    sub.update(++now);
  }
  // The bound of 200 ticks keeps a submarine that never rises from hanging the test.
  void activate() {
    while (sub.respawning && now < 200) step(368, 520);
  }
  // Lists shots in firing order by sound. Standard and spike shots both play "shot", so this list
  // can't tell them apart.
  std::vector<std::string> fired() const {
    std::vector<std::string> out;
    for (const auto& s : sounds.played)
      if (s == "shot" || s == "heavy_shot" || s == "shark_attack") out.push_back(s);
    return out;
  }
};

}  // namespace

TEST_F(SubmarineRules, RisesIntoPlaceTakingASpareLifeThenBlinks) {
  EXPECT_TRUE(sub.respawning);
  activate();
  EXPECT_EQ(now, 5 + 19 + 1);
  EXPECT_EQ(sub.lives, 2);
  EXPECT_FALSE(sub.destroyed);
  EXPECT_EQ(sub.invulnerable, 69);
  for (int i = 0; i < 69; ++i) step(368, 520);
  EXPECT_EQ(sub.invulnerable, 0);
  EXPECT_TRUE(sub.blinking);
}

TEST_F(SubmarineRules, ChasesThePointerAtATenthOfTheDistanceWithinLimits) {
  activate();
  const int x0 = sub.x, y0 = sub.y;
  step(x0 + 5, y0);
  // A tenth of 5 is only half a pixel, yet the submarine still moves by one.
  EXPECT_EQ(sub.x, x0 + 1);
  const int x1 = sub.x;
  step(x1 - 400, y0);
  // A tenth of 400 would be 40, but a step is capped at 16 pixels.
  EXPECT_EQ(sub.x, x1 - 16);
  EXPECT_EQ(sub.y, y0);
  EXPECT_LT(sub.tiltValue(), 0.0f);
  EXPECT_EQ(sub.bounds().width, 34);
  EXPECT_EQ(sub.bounds().height, 56);
  EXPECT_EQ(sub.bounds().centerX(), sub.x);
}

TEST_F(SubmarineRules, TwoHeavyBonusesQueueSixShotsFiredTwentyTicksApart) {
  activate();
  sub.onBonusCollected("heavy_torpedo", nullptr);
  sub.onBonusCollected("heavy_torpedo", nullptr);
  ASSERT_EQ(sub.queue().size(), 2u);
  ASSERT_EQ(sub.indicatorList().size(), 2u);
  std::vector<int> shotTicks;
  const WeaponIndicator* first = sub.indicatorList()[0].get();
  int firstExpiry = -1;
  for (int i = 0; i < 200; ++i) {
    // Releasing the button on odd passes gives a new press every second tick, so the 20-tick
    // spacing comes from the submarine and not from the input.
    const std::size_t before = fired().size();
    // Click the right button every other tick.
    step(sub.x, sub.y, false, i % 2 == 0);
    if (fired().size() > before) shotTicks.push_back(now);
    // An expiry of -1 means not yet set, so the value is read again on each pass until it is real.
    // The pointer comparison comes first because the indicator may be gone, and first must not be
    // dereferenced then.
    if (firstExpiry == -1 && !sub.indicatorList().empty() && sub.indicatorList()[0].get() == first)
      firstExpiry = first->expiry;
  }
  ASSERT_GE(shotTicks.size(), 7u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(fired()[i], "heavy_shot") << i;
  // With nothing queued, the right button fires a standard torpedo.
  EXPECT_EQ(fired()[6], "shot");  // the queue is empty again
  for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(shotTicks[i] - shotTicks[i - 1], 20);
  EXPECT_EQ(sub.indicatorList().size(), 0u);
  EXPECT_NE(firstExpiry, -1);
}

TEST_F(SubmarineRules, TheFirstIndicatorExpiresTwentyFiveTicksAfterItsLastShot) {
  activate();
  sub.onBonusCollected("heavy_torpedo", nullptr);
  sub.onBonusCollected("spike_shot", nullptr);
  int lastHeavy = -1;
  for (int i = 0; i < 60; ++i) {
    const std::size_t before = fired().size();
    step(sub.x, sub.y, false, i % 2 == 0);
    if (fired().size() > before) lastHeavy = now;
    // One bonus gives three shots. Stopping here keeps the spike bonus unused, so its indicator
    // must still have no expiry.
    if (fired().size() == 3) break;
  }
  ASSERT_EQ(fired().size(), 3u);
  ASSERT_EQ(sub.indicatorList().size(), 2u);
  EXPECT_EQ(sub.indicatorList()[0]->expiry, lastHeavy + 25);
  EXPECT_EQ(sub.indicatorList()[1]->expiry, -1);
  while (now < lastHeavy + 24) step(sub.x, sub.y);
  EXPECT_EQ(sub.indicatorList().size(), 2u);
  step(sub.x, sub.y);
  EXPECT_EQ(sub.indicatorList().size(), 1u);
}

TEST_F(SubmarineRules, BothButtonsFireTheStandardTorpedoFirstAndOnlyOnEdges) {
  activate();
  sub.onBonusCollected("shark_shot", nullptr);
  // Holding both buttons for 60 ticks gives one press each, hence two shots in total.
  for (int i = 0; i < 60; ++i) step(sub.x, sub.y, true, true);
  // Left wins the first shot; the right edge stays pending for the next one.
  EXPECT_EQ(fired(), (std::vector<std::string>{"shot", "shark_attack"}));
  // The release is needed so that the next step counts as a new press.
  step(sub.x, sub.y, false, false);
  step(sub.x, sub.y, true, false);
  for (int i = 0; i < 11; ++i) step(sub.x, sub.y, false, false);
  EXPECT_EQ(fired().size(), 3u);
  EXPECT_EQ(fired().back(), "shot");
  sub.levelOver = true;
  step(sub.x, sub.y, false, false);
  step(sub.x, sub.y, true, true);
  for (int i = 0; i < 20; ++i) step(sub.x, sub.y, false, false);
  EXPECT_EQ(fired().size(), 3u);
}

TEST_F(SubmarineRules, DestroyedWithNoLivesLeftItNeverRises) {
  Submarine last(&field, &shots, nullptr, 1);
  for (int i = 0; i < 40; ++i) {
    last.control(368, 520, false, false);
    last.update(i);
  }
  ASSERT_FALSE(last.respawning);
  EXPECT_EQ(last.lives, 0);
  // The rise used the only life, leaving 0 with the submarine still in play; this hit makes it -1,
  // which rules out another rise.
  last.hit();
  EXPECT_EQ(last.lives, -1);
  for (int i = 0; i < 500; ++i) {
    last.control(368, 520, true, true);
    last.update(40 + i);
  }
  EXPECT_TRUE(last.destroyed);
  EXPECT_TRUE(last.respawning);
  EXPECT_EQ(last.lives, -1);
  EXPECT_TRUE(fired().empty());
}

TEST_F(SubmarineRules, AHitWithLivesLeftExplodesForFiftyTicksThenRises) {
  activate();
  // The submarine is still invulnerable just after rising, so hit() itself does not look at that
  // counter.
  sub.hit();
  EXPECT_TRUE(sub.destroyed);
  int t = 0;
  while (sub.destroyed && t < 100) {
    step(368, 520);
    ++t;
  }
  EXPECT_EQ(t, 50);
  EXPECT_EQ(sub.lives, 1);
}

TEST_F(SubmarineRules, SlowdownRingsSpreadUntilTheEffectExpires) {
  activate();
  sub.onBonusCollected("slowdown", nullptr);
  step(sub.x, sub.y);
  ASSERT_EQ(sub.ringList().size(), 1u);
  for (int i = 0; i < 40; ++i) step(sub.x, sub.y);
  EXPECT_TRUE(sub.ringList().empty());  // grown past 8 and gone
  for (int i = 0; i < 50; ++i) step(sub.x, sub.y);
  EXPECT_EQ(sub.ringList().size(), 1u);  // the next one, 90 ticks after the first
  sub.onBonusExpired("slowdown");
  // 100 ticks is longer than the 90-tick ring interval, so a ring still being produced would have
  // had time to appear.
  for (int i = 0; i < 100; ++i) step(sub.x, sub.y);
  EXPECT_TRUE(sub.ringList().empty());
  // A bonus that is not a weapon leaves the queue alone.
  sub.onBonusCollected("seashell", nullptr);
  EXPECT_TRUE(sub.queue().empty());
}
