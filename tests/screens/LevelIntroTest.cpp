/*
 * Steps a level intro through its public fields, with no game core behind it, and checks where the
 * band and the submarine stand at chosen ticks. start sets the state and runs tick 0, updates runs
 * the ticks after it, and the poses are then read through band and submarine. Music calls land in
 * a log that shows level_over fading. Tick counts add up within a test, so changing one updates
 * call shifts the checks after it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "screens/LevelIntro.h"
#include "screens/LevelSounds.h"

namespace brinzel {
namespace {

class MusicLog : public LevelSounds {
public:
  void play(const std::string& name, float, float) override { played.push_back(name); }
  void setVolume(const std::string& name, float volume) override { volumes[name] = volume; }
  void stop(const std::string&) override {}
  std::vector<std::string> played;
  std::map<std::string, float> volumes;
};

struct IntroFixture : ::testing::Test {
  // Started as a level from 2 on starts it.
  void start() {
    intro.targetX = 364;
    intro.targetY = 500;
    intro.running = true;
    intro.startTick = 0;
    intro.bandY.reset(322.0f);
    intro.fade.reset(0.0f);
    intro.tick = 0;
    intro.update(0);
  }
  void updates(int n) {
    for (int i = 0; i < n; ++i) intro.update(1000 + i);  // the argument is not used
  }
  MusicLog music;
  LevelIntro intro{nullptr, &music};
};

TEST_F(IntroFixture, IdleUntilStarted) {
  updates(5);
  EXPECT_FALSE(intro.visible());
  EXPECT_EQ(intro.tick, 0);
  const LevelIntro::Pose sub = intro.submarine(0.0f);
  EXPECT_EQ(sub.x, 120);
  EXPECT_EQ(sub.y, 430);
  EXPECT_EQ(sub.frame, 10);
}

TEST_F(IntroFixture, BandRisesThenFadesWithTheMusicAndEndsAtTick90) {
  start();
  EXPECT_TRUE(intro.visible());
  EXPECT_LT(intro.y, 322.0);
  EXPECT_GT(intro.y, 321.0);
  updates(50);  // ticks 0 to 50: the music is left alone
  // Looked up with count, because indexing the map would add the missing name with volume 0.
  EXPECT_EQ(music.volumes.count("level_over"), 0u);
  updates(15);  // 66 ticks: the band is at the top
  EXPECT_DOUBLE_EQ(intro.y, -10.0);
  EXPECT_EQ(intro.band(1.0f).y, -30);

  updates(5);  // tick 70: half-way through the fade
  // The fade spans the 40 ticks from 50 to 90, so tick 70 gives 1 - 20 / 40 = 0.5 for music and
  // band alike.
  EXPECT_FLOAT_EQ(music.volumes["level_over"], 0.5f);
  EXPECT_FLOAT_EQ(intro.band(1.0f).alpha, 0.5f);
  EXPECT_TRUE(intro.running);

  updates(19);  // tick 89
  EXPECT_FALSE(intro.done);
  updates(1);  // tick 90
  EXPECT_TRUE(intro.done);
  EXPECT_FALSE(intro.running);
  EXPECT_FLOAT_EQ(music.volumes["level_over"], 0.0f);
  EXPECT_FLOAT_EQ(intro.band(0.0f).alpha, 0.0f);
  const int ticks = intro.tick;
  updates(3);
  EXPECT_EQ(intro.tick, ticks);  // stopped
  EXPECT_TRUE(music.played.empty());
}

TEST_F(IntroFixture, SubmarineDivesShrinksAndFadesToItsPlayPosition) {
  start();
  updates(32);  // its tick is 33: half-way
  LevelIntro::Pose sub = intro.submarine(0.0f);
  // Halfway from (120, 430) to the target: x is (120 + 364) / 2 = 242 and y is (430 + 500) / 2 =
  // 465.
  EXPECT_EQ(sub.x, 242);
  EXPECT_EQ(sub.y, 465);
  EXPECT_FLOAT_EQ(sub.scale, 0.65f);
  EXPECT_EQ(sub.frame, 5);
  EXPECT_FLOAT_EQ(sub.alpha, 0.5f);

  updates(33);  // tick 66
  sub = intro.submarine(0.0f);
  EXPECT_EQ(sub.x, 364);
  EXPECT_EQ(sub.y, 500);
  EXPECT_FLOAT_EQ(sub.scale, 0.3f);
  EXPECT_EQ(sub.frame, 0);
  EXPECT_FLOAT_EQ(sub.alpha, 0.0f);
}

}  // namespace
}  // namespace brinzel
