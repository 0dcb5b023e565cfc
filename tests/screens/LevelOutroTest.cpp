/*
 * Drives the screen shown after a won level from tick to tick and checks band, submarine and music
 * together. win sets the state the game would leave at t0, run feeds consecutive ticks with both
 * ends included, and a recording sound object keeps what was started and the latest volume of each
 * name. The same object also plays backwards when reversed is set, which the last test covers.
 * Ticks must be fed without gaps, since the checks rely on events that happen at one exact tick.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "screens/LevelOutro.h"
#include "screens/LevelSounds.h"

namespace brinzel {
namespace {

class MusicRecord : public LevelSounds {
public:
  void play(const std::string& name, float volume, float) override { played.emplace_back(name, volume); }
  void setVolume(const std::string& name, float volume) override { volumes[name] = volume; }
  void stop(const std::string&) override {}
  std::vector<std::pair<std::string, float>> played;
  std::map<std::string, float> volumes;
};

struct OutroFixture : ::testing::Test {
  static constexpr int t0 = 100;
  // A level won at t0 with the submarine at (300, 520).
  void win(bool lastLevel) {
    outro.targetX = 300;
    outro.targetY = 520;
    // The fade ends 50 ticks after the win and the rise starts 5 ticks before that, so the two
    // overlap.
    outro.fadeEnd = t0 + 50;
    outro.moveStart = t0 + 45;
    outro.fade.reset(1.0f);
    outro.showing = true;
    outro.reversed = false;
    outro.finalLevel = lastLevel;
  }
  void run(int from, int to) {
    for (int t = from; t <= to; ++t) outro.update(t);
  }
  MusicRecord music;
  LevelOutro outro{&music, nullptr};
};

TEST_F(OutroFixture, BandFadesInWhileTheLevelMusicFadesThenLevelOverStarts) {
  win(false);
  outro.update(t0);
  EXPECT_FLOAT_EQ(outro.band(1.0f).alpha, 0.0f);
  // The level music is half of what the band still lacks: 0.5 * (1 - 0) = 0.5 here and 0.5 * (1 -
  // 0.5) = 0.25 after 25 of the 50 ticks.
  EXPECT_FLOAT_EQ(music.volumes["ingame_loop"], 0.5f);
  run(t0 + 1, t0 + 25);
  EXPECT_FLOAT_EQ(outro.band(1.0f).alpha, 0.5f);
  EXPECT_FLOAT_EQ(music.volumes["ingame_loop"], 0.25f);
  run(t0 + 26, t0 + 49);
  EXPECT_TRUE(music.played.empty());
  run(t0 + 50, t0 + 50);
  ASSERT_EQ(music.played.size(), 1u);
  EXPECT_EQ(music.played[0].first, "level_over");
  EXPECT_FLOAT_EQ(music.played[0].second, 1.0f);
  EXPECT_FLOAT_EQ(music.volumes["ingame_loop"], 0.0f);
  // fadeEnd drops to -1 once level_over has started, and the later ticks leave the count of
  // started sounds at one.
  EXPECT_EQ(outro.fadeEnd, -1);
  EXPECT_FLOAT_EQ(outro.band(0.5f).alpha, 1.0f);
  run(t0 + 51, t0 + 60);
  EXPECT_EQ(music.played.size(), 1u);
}

TEST_F(OutroFixture, SubmarineAppearsThenRisesWithTheBandAndFinishesAtT0Plus111) {
  win(false);
  run(t0, t0 + 30);
  LevelOutro::Pose sub = outro.submarine(t0 + 30, 0.0f);
  EXPECT_EQ(sub.x, 300);
  EXPECT_EQ(sub.y, 520);
  EXPECT_FLOAT_EQ(sub.scale, 0.28f);
  EXPECT_NEAR(sub.alpha, 2.0f / 3.0f, 1e-6f);  // 15 ticks before the move
  EXPECT_EQ(sub.frame, 0);

  run(t0 + 31, t0 + 110);
  EXPECT_FALSE(outro.finished);
  EXPECT_GT(outro.band(1.0f).y, 280);
  // The rise lasts 66 ticks from moveStart: 145 + 66 = 211, which is t0 + 111.
  run(t0 + 111, t0 + 111);
  EXPECT_TRUE(outro.finished);
  EXPECT_EQ(outro.band(1.0f).y, 302);
  sub = outro.submarine(t0 + 111, 1.0f);
  EXPECT_EQ(sub.x, 120);
  EXPECT_EQ(sub.y, 430);
  EXPECT_FLOAT_EQ(sub.scale, 1.0f);
  EXPECT_EQ(sub.frame, 10);
}

TEST_F(OutroFixture, AfterTheLastLevelNoLevelOverAndTheMusicStaysSilent) {
  win(true);
  run(t0, t0 + 80);
  EXPECT_TRUE(music.played.empty());
  EXPECT_EQ(outro.fadeEnd, t0 + 50);
  EXPECT_FLOAT_EQ(music.volumes["ingame_loop"], 0.0f);
  EXPECT_FLOAT_EQ(outro.band(1.0f).alpha, 1.0f);
}

TEST_F(OutroFixture, ReversedFadesOutTheSurfacedSubmarineWithTheBand) {
  // As the game-over screen starts it after a win.
  outro.reversed = true;
  outro.showing = true;
  outro.finalLevel = true;
  outro.targetX = 364;
  outro.targetY = 500;
  outro.fadeEnd = 25;
  outro.moveStart = 45;
  outro.fade.reset(0.0f);
  // Reversed, alpha falls from 1 to 0 by tick 25, so tick 10 gives 1 - 10 / 25 = 0.6. The ticks
  // run here end before moveStart.
  const float expected[][2] = {{0, 1.0f}, {10, 0.6f}, {20, 0.2f}, {25, 0.0f}};
  int t = 0;
  for (const auto& [tick, alpha] : expected) {
    // t carries on from row to row, so no tick runs twice. It ends one past the last tick run,
    // hence the t - 1 below.
    for (; t <= static_cast<int>(tick); ++t) outro.update(t);
    SCOPED_TRACE(tick);
    const LevelOutro::Pose sub = outro.submarine(t - 1, 1.0f);
    EXPECT_EQ(sub.x, 120);
    EXPECT_EQ(sub.y, 430);
    EXPECT_FLOAT_EQ(sub.scale, 1.0f);
    EXPECT_EQ(sub.frame, 10);
    EXPECT_NEAR(sub.alpha, alpha, 1e-5f);
    EXPECT_NEAR(outro.band(1.0f).alpha, alpha, 1e-5f);
    EXPECT_EQ(outro.finished, tick == 25);
  }
}

}  // namespace
}  // namespace brinzel
