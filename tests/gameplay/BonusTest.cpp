/*
 * Checks how bonuses are launched, move, are collected and expire, by driving a BonusManager by
 * hand. Tests spawn through the manager, pass time with update() where motion or lifetime matters,
 * and read the outcome from the bonus list, the recorded sounds and effects, or a listener.
 * Velocities are 16.16 fixed point while positions are compared in pixels, so 0x28000 means 2.5
 * pixels per tick.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "gameplay/BonusListener.h"
#include "gameplay/PowerUp.h"
#include "gameplay/Seashell.h"
#include "gameplay/Submarine.h"
#include "gameplay/Vortex.h"

using namespace brinzel;
using namespace brinzel::test;

namespace {

struct Bonuses : ::testing::Test, GameplayFixture {
  Bonus& last() { return *bonuses.bonusList().back(); }
  // Returns the first tick not yet run, so that a caller can carry on from there without repeating
  // or skipping a tick number.
  int run(int from, int ticks) {
    for (int t = from; t < from + ticks; ++t) bonuses.update(t);
    return from + ticks;
  }
};

// Puts both kinds of event into one list with a sign in front, so a test can check their order as
// well as their number.
struct RecordingListener : BonusListener {
  void onBonusCollected(const std::string& name, Bonus*) override { events.push_back("+" + name); }
  void onBonusExpired(const std::string& name) override { events.push_back("-" + name); }
  std::vector<std::string> events;
};

}  // namespace

TEST_F(Bonuses, NothingSpawnsOrDrawsWhileSpawningIsOff) {
  // Both managers get the same last argument, 77, and so draw the same random numbers. If a
  // refused spawn used up a number, the velocities compared at the end would differ.
  BonusManager reference(&sounds, nullptr, &effects, 0, 77);
  BonusManager off(&sounds, nullptr, &effects, 0, 77);
  off.spawning = false;
  off.spawnSeashell(1, 100, 100);
  off.spawnPowerUp(100, 100, 3);
  off.spawnSpecial(100, 100, 6000);
  EXPECT_TRUE(off.bonusList().empty());
  off.spawning = true;
  off.spawnSeashell(1, 100, 100);
  reference.spawnSeashell(1, 100, 100);
  EXPECT_EQ(off.bonusList().front()->vx, reference.bonusList().front()->vx);
  EXPECT_EQ(off.bonusList().front()->vy, reference.bonusList().front()->vy);
}

TEST_F(Bonuses, LaunchVelocitiesAndStartAnglesStayInTheirRanges) {
  for (int i = 0; i < 200; ++i) bonuses.spawnSeashell(0, 300, 300);
  for (const auto& b : bonuses.bonusList()) {
    // In pixels per tick the sideways speed lies between -2.5 and 2.5 and the upward speed between
    // 2 and 6. Negative vy is up.
    EXPECT_GE(b->vx, -0x28000);
    EXPECT_LE(b->vx, 0x28000);
    EXPECT_LE(b->vy, -0x20000);
    EXPECT_GE(b->vy, -0x60000);
    EXPECT_TRUE(b->pending);
    EXPECT_TRUE(b->rotation >= 0.0f && b->rotation < 6.2832f) << b->rotation;
  }
}

TEST_F(Bonuses, PowerUpKindsFollowTheValueAndTheSlowdownCount) {
  struct Case {
    int created, value;
    const char* name;
    int createdAfter;
  };
  // The slowdown count decides value 7: with 899 already created it still gives a slowdown and the
  // count becomes 900, while at 900 it gives a shark_shot and the count stays.
  for (const Case& c : {Case{0, 7, "slowdown", 1}, Case{899, 7, "slowdown", 900}, Case{900, 7, "shark_shot", 900},
                        Case{0, 4, "heavy_torpedo", 0}, Case{0, 6, "spike_shot", 0}}) {
    BonusManager m(&sounds, nullptr, &effects, c.created, 3);
    m.spawnPowerUp(200, 200, c.value);
    ASSERT_EQ(m.bonusList().size(), 1u);
    EXPECT_EQ(m.bonusList().front()->name(), c.name) << c.created << " " << c.value;
    EXPECT_EQ(m.powerUpsCreated, c.createdAfter);
    EXPECT_EQ(m.bonusList().front()->pending, std::string(c.name) == "slowdown");
    EXPECT_EQ(m.bonusList().front()->gravity, 9830);
  }
}

TEST_F(Bonuses, SeashellGradesAreClampedAndPriced) {
  for (auto [grade, points] : {std::pair{9, 4000}, {-3, 200}, {0, 200}, {1, 500}, {2, 1000}, {3, 4000}}) {
    bonuses.spawnSeashell(grade, 100, 100);
    EXPECT_EQ(last().points(), points) << grade;
  }
  // The first shell was asked for with grade 9 and holds 4, the upper limit. Grades 3 and 4 are
  // both worth 4000, so the points alone would not show the clamp.
  EXPECT_EQ(dynamic_cast<Seashell&>(*bonuses.bonusList().front()).grade, 4);
}

TEST_F(Bonuses, BonusesBounceOffTheWallsAndFallOut) {
  bonuses.spawnSeashell(0, 30, 300);
  Bonus& b = last();
  b.vx = -0x28000;
  b.vy = 0;
  // Two ticks at 2.5 pixels take x from 30 to 25. The third would reach 22.5, but the wall holds
  // the shell at 24 and turns its velocity round.
  run(1, 2);
  EXPECT_EQ(b.x, 25);
  run(3, 1);
  EXPECT_EQ(b.x, 24);
  EXPECT_EQ(b.vx, 0x28000);
  run(4, 60);
  EXPECT_TRUE(bonuses.bonusList().empty());  // fell below y 600
}

TEST_F(Bonuses, ADepthChargeHarmsOnlyANearbySubmarine) {
  for (auto [dx, harmed] : {std::pair{150, false}, {50, true}}) {
    GameplayFixture f;
    Submarine sub(&f.field, &f.shots, nullptr, 2);
    // The submarine first has to rise and go through its blinking, since a charge that met it
    // while it could not be hit would prove nothing about distance.
    for (int t = 0; t < 200 && sub.blinking == false; ++t) {
      sub.control(300, 520, false, false);
      sub.update(t);
    }
    for (int t = 0; t < 80; ++t) {  // until the blinking ends
      sub.control(300, 520, false, false);
      sub.update(t);
    }
    sub.blinking = false;
    f.bonuses.setSubmarine(&sub);
    f.bonuses.spawnSpecial(sub.x + dx, 100, 6000);
    ASSERT_EQ(f.bonuses.bonusList().front()->name(), "depthcharge");
    for (int t = 0; t < 400 && !f.bonuses.bonusList().empty(); ++t) f.bonuses.update(t);
    EXPECT_TRUE(f.bonuses.bonusList().empty());
    // The charge goes off once whether or not it harms anything; only the distance of 150 or 50
    // pixels decides the submarine's fate.
    EXPECT_EQ(f.sounds.count("depth_charge"), 1);
    EXPECT_EQ(sub.destroyed, harmed) << dx;
  }
}

TEST_F(Bonuses, AVortexFadesInStaysFadesOutAndPullsShots) {
  bonuses.setShots(&shots);
  bonuses.spawnSpecial(300, 300, 100);
  auto* v = dynamic_cast<Vortex*>(&last());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(sounds.count("vortex"), 1);
  EXPECT_FALSE(v->collectible());
  shots.fire(340, 300, "normal");
  shots.fire(300, 400, "normal");  // out of reach
  bonuses.update(0);
  // The near shot starts 40 pixels to the right of the vortex and is drawn left at 8 pixels per
  // tick. The other, 100 pixels below, keeps its course.
  EXPECT_EQ(shots.shotList().front()->vx, -8 * 65536);
  EXPECT_EQ(shots.shotList().back()->vx, 0);
  int t = 1;
  while (!bonuses.bonusList().empty() && t < 1000) bonuses.update(t++);
  // Updates 0 to 317 make 318 ticks: 8 to fade in, 300 to stay, 8 to fade out, and one more after
  // the first and the last of these. The limit of 1000 ends the loop if the vortex never goes.
  EXPECT_EQ(t, 8 + 1 + 300 + 8 + 1);
}

TEST_F(Bonuses, CollectingNotifiesListenersAndExpiresAtTheNextUpdate) {
  RecordingListener listener;
  bonuses.addListener(&listener);
  bonuses.spawnPowerUp(300, 300, 3);  // slowdown
  bonuses.spawnSpecial(300, 300, 100);
  run(0, 1);
  EXPECT_EQ(bonuses.countPending(), 1);
  Submarine sub(&field, &shots, nullptr, 1);
  sub.x = bonuses.bonusList().front()->x;
  sub.y = bonuses.bonusList().front()->y + 40;
  auto found = bonuses.overlapping(sub.bounds());
  ASSERT_EQ(found.size(), 1u);  // the vortex is not collectible
  // overlapping() already marks what it returns as no longer alive. The object stays in the list
  // until the next update, so the pointer may still be passed to collect() here but must not be
  // used after run(1, 1).
  EXPECT_FALSE(found[0]->alive);
  bonuses.collect(found[0]);
  EXPECT_EQ(listener.events, std::vector<std::string>{"+slowdown"});
  EXPECT_EQ(sounds.count("pickup"), 1);
  run(1, 1);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"+slowdown", "-slowdown"}));
  EXPECT_EQ(bonuses.bonusList().size(), 1u);
  EXPECT_EQ(bonuses.countPending(), 0);
  EXPECT_GT(effects["star"], 0);
  for (auto [vx, vy] : effects.velocities) {
    EXPECT_TRUE(vx >= -4.0f && vx < 4.0f) << vx;
    EXPECT_TRUE(vy >= -4.0f && vy < 4.0f) << vy;
  }
}
