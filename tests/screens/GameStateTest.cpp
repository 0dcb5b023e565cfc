#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

#include "GameFixture.h"
#include "gameplay/Bonus.h"
#include "gameplay/BonusManager.h"
#include "gameplay/ShotManager.h"
#include "gameplay/Submarine.h"
#include "render/WaterMesh.h"
#include "screens/LevelIntro.h"
#include "screens/LevelSign.h"
#include "screens/PlayRecorder.h"

namespace brinzel::gametest {
namespace {

TEST(GameWaves, FirstWaveInTheTickThatStartsAt91) {
  GameFixture f;
  f.enterLevel(0);
  f.ticks(91);
  EXPECT_EQ(f.state->ticks(), 91);
  EXPECT_EQ(f.state->eels()->eelCount(), 0);
  f.ticks(1);
  EXPECT_EQ(f.state->spawnedEels(), 1);
  EXPECT_EQ(f.state->eels()->eelCount(), 1);
  EXPECT_EQ(f.state->eels()->totalSegments(), 15);
}

TEST(GameWaves, LevelTwoSendsBothEelsAtOnceAndRampsTheirPace) {
  GameFixture f;
  f.enterLevel(1);
  f.ticks(92);
  EXPECT_EQ(f.state->spawnedEels(), 2);
  EXPECT_EQ(f.state->eels()->eelCount(), 2);
  // Four times the level's pace at first (13 ticks a step -> 3), back to 13 after 225 ticks.
  EXPECT_EQ(f.state->stepInterval(), 3);
  f.ticks(226);
  EXPECT_EQ(f.state->stepInterval(), 13);
}

TEST(GameWaves, LongStartRampsSlowTheEelsDownSteadilyToTheLevelsPace) {
  // Levels 3 and 5: 20 segments give a 300-tick ramp.
  for (int level : {3, 5}) {
    GameFixture f;
    f.enterLevel(level - 1);
    f.ticks(92);
    const int pace = f.state->levels.level(level).stepInterval;
    int last = f.state->stepInterval();
    EXPECT_EQ(last, pace / 4) << "level " << level;
    int reachedAt = -1;
    for (int i = 1; i <= 310; ++i) {
      f.ticks(1);
      const int now = f.state->stepInterval();
      ASSERT_GE(now, last) << "level " << level << " tick " << i;
      ASSERT_LE(now, pace) << "level " << level << " tick " << i;
      if (now == pace && reachedAt < 0) reachedAt = i;
      last = now;
    }
    EXPECT_EQ(last, pace);
    EXPECT_GT(reachedAt, 250) << "level " << level;  // no early jump to the end
  }
}

TEST(GameWaves, LevelFourSendsItsSecondWaveWhenFewerThanFourSegmentsAreLeft) {
  GameFixture f;
  f.enterLevel(3);
  f.ticks(92);
  ASSERT_EQ(f.state->eels()->eelCount(), 2);
  // Leave two segments on one eel and one on the other: both still alive.
  auto eels = f.state->eels()->eelList();
  for (std::size_t i = 2; i < eels[0]->segments().size(); ++i) eels[0]->segments()[i]->killMark = true;
  for (std::size_t i = 1; i < eels[1]->segments().size(); ++i) eels[1]->segments()[i]->killMark = true;
  f.ticks(1);
  ASSERT_EQ(f.state->eels()->eelCount(), 2);
  ASSERT_LT(f.state->eels()->totalSegments(), 4);
  EXPECT_EQ(f.state->spawnedEels(), 2);
  f.ticks(1);
  EXPECT_EQ(f.state->spawnedEels(), 4);
  EXPECT_EQ(f.state->eels()->eelCount(), 4);
}

// A bonus of any value, for the scoring rules.
struct Shell : Bonus {
  explicit Shell(int value) : Bonus(100, 100, nullptr, 0.0f), value(value) {}
  std::string name() const override { return "seashell"; }
  int points() const override { return value; }
  int value;
};

TEST(GameScoring, SeashellsAreMultipliedByTheLevel) {
  struct Case {
    int level, value, expected;
  };
  for (const Case& c : {Case{1, 100, 100}, Case{2, 100, 110}, Case{3, 200, 240}, Case{5, 4000, 5600}}) {
    GameFixture f;
    f.progress().score = 7;
    f.enterLevel(c.level - 1);
    Shell shell(c.value);
    f.state->onBonusCollected("seashell", &shell);
    EXPECT_EQ(f.state->currentScore(), 7 + c.expected) << "level " << c.level;
  }
}

TEST(GameScoring, SlowdownAddsFiveSecondsAndOtherItemsNothing) {
  GameFixture f;
  f.enterLevel(0);
  Shell shell(100);
  f.state->onBonusCollected("slowdown", nullptr);
  f.state->onBonusCollected("heavy_torpedo", &shell);
  EXPECT_EQ(f.progress().timeLeft, 4650);
  EXPECT_EQ(f.state->currentScore(), 0);
}

TEST(GameEnd, ClearedLevelWaitsForPendingBonusThenPlaysTheOutro) {
  GameFixture f;
  f.state->levels.rows[0].eelCount = 0;  // cleared from the start
  f.enterLevel(0);
  f.state->bonuses()->spawnSeashell(0, 300, 100);
  f.ticks(5);
  EXPECT_FALSE(f.state->isLevelOver());
  // The seashell sinks out of the field; the level ends on the tick after.
  int guard = 0;
  while (f.state->bonuses()->countPending() > 0 && guard++ < 600) f.ticks(1);
  ASSERT_EQ(f.state->bonuses()->countPending(), 0);
  EXPECT_TRUE(f.state->isLevelOver());
  EXPECT_FALSE(f.state->isLost());
  const int wonAt = f.state->ticks();
  EXPECT_EQ(f.progress().defenseBonus, 500);  // no eel ever came down
  EXPECT_EQ(f.state->currentScore(), 500);
  // The clock stops while the outro shows; the intermission follows its end.
  const int clock = f.progress().timeLeft;
  f.ticks(200);
  EXPECT_EQ(f.progress().timeLeft, clock);
  EXPECT_EQ(f.game.nextStates, 1);
  EXPECT_EQ(f.game.gameOvers, 0);
  EXPECT_TRUE(f.state->isFinished());
  EXPECT_GE(f.state->ticks(), wonAt);
  EXPECT_EQ(f.progress().seed, 1235);
  EXPECT_FALSE(f.state->recorder().isClosed());  // the batch carries on into level 2
}

TEST(GameEnd, WonLevelsLeadToTheMapAndTheLastOneToTheEnd) {
  for (int level = 1; level <= 5; ++level) {
    GameFixture f;
    for (auto& row : f.state->levels.rows) row.eelCount = 0;
    f.progress().score = 1000;
    f.enterLevel(level - 1);
    // A seashell sinking far from the submarine holds the end until it has risen.
    f.state->setPointer(700, 520);
    f.state->bonuses()->spawnSeashell(0, 60, 100);
    int guard = 0;
    while (!f.state->isFinished() && guard++ < 800) f.ticks(1);
    ASSERT_TRUE(f.state->isFinished()) << "level " << level;
    const bool last = level == 5;
    EXPECT_EQ(f.game.nextStates, last ? 0 : 1) << "level " << level;
    EXPECT_EQ(f.game.gameOvers, last ? 1 : 0) << "level " << level;
    EXPECT_EQ(f.progress().ended, last ? 1 : 0);
    EXPECT_EQ(f.progress().won, last ? 1 : 0);
    EXPECT_EQ(f.state->recorder().isClosed(), last);
    // The risen submarine counts again as a life; the defense bonus is not multiplied.
    EXPECT_EQ(f.progress().lives, 3);
    EXPECT_EQ(f.progress().score, 1500);
  }
}

TEST(GameEnd, PendingBonusAlsoDelaysTheTimeUp) {
  GameFixture f;
  f.enterLevel(0);
  f.progress().timeLeft = 0;
  f.state->bonuses()->spawnSeashell(0, 300, 100);
  f.ticks(5);
  EXPECT_FALSE(f.state->isLevelOver());
  EXPECT_EQ(f.progress().timeLeft, 0);
  while (f.state->bonuses()->countPending() > 0) f.ticks(1);
  EXPECT_TRUE(f.state->isLost());
  EXPECT_EQ(f.state->endAt(), f.state->ticks() + 120);
}

TEST(GameEnd, ClockRunningOutOnTheTickTheLastEelDiesIsLost) {
  GameFixture f;
  f.enterLevel(0);
  f.ticks(92);
  ASSERT_EQ(f.state->eels()->eelCount(), 1);
  f.progress().timeLeft = 1;
  f.ticks(1);
  ASSERT_EQ(f.progress().timeLeft, 0);
  ASSERT_FALSE(f.state->isLevelOver());
  f.killAll();
  f.ticks(1);
  ASSERT_EQ(f.state->eels()->eelCount(), 0);
  EXPECT_TRUE(f.state->isLost());
  EXPECT_EQ(f.progress().ended, 1);
  EXPECT_EQ(f.progress().won, 0);
  EXPECT_EQ(f.progress().defenseBonus, 0);
  EXPECT_EQ(f.state->endAt(), f.state->ticks() + 120);
  EXPECT_FLOAT_EQ(f.state->timeUpBannerY(), -300.0f);
  EXPECT_FLOAT_EQ(f.sounds.volumes["ingame_loop"], 0.5f);
  f.ticks(30);
  EXPECT_NEAR(f.state->timeUpBannerY(), 300.0f, 1e-3);
  EXPECT_FLOAT_EQ(f.sounds.volumes["ingame_loop"], 0.0f);
  f.ticks(89);
  EXPECT_EQ(f.game.gameOvers, 0);
  f.ticks(1);
  EXPECT_EQ(f.game.gameOvers, 1);
  EXPECT_TRUE(f.state->isFinished());
  EXPECT_TRUE(f.state->recorder().isClosed());
  f.ticks(5);  // a finished level ticks no more
  EXPECT_EQ(f.game.gameOvers, 1);
  EXPECT_EQ(f.game.nextStates, 0);
  EXPECT_EQ(f.progress().timeLeft, 0);
}

TEST(GameEnd, LastLifeLostEndsSixtyTicksLater) {
  GameFixture f;
  f.progress().lives = 0;
  f.enterLevel(0);
  f.ticks(10);  // risen with no spare life
  f.state->submarine()->invulnerable = 0;
  f.state->submarine()->hit();
  f.ticks(1);
  EXPECT_TRUE(f.state->isLost());
  EXPECT_EQ(f.state->endAt(), f.state->ticks() + 60);
  EXPECT_EQ(f.progress().lives, -1);
  f.ticks(60);
  EXPECT_EQ(f.game.gameOvers, 1);
}

TEST(GameClock, NeverBelowZeroAndLowTimeWarnsOnEveryLevel) {
  GameFixture f;
  f.progress().timeLeft = 320;
  f.enterLevel(0);
  f.ticks(68);  // the clock stands still until the fade-in's last tick
  EXPECT_EQ(f.progress().timeLeft, 301);
  f.ticks(1);
  EXPECT_EQ(f.progress().timeLeft, 300);
  EXPECT_EQ(f.sounds.count("low_time"), 0);  // the warning looks before the clock moves
  f.ticks(1);
  EXPECT_EQ(f.sounds.count("low_time"), 1);
  for (int i = 0; i < 400; ++i) {
    f.ticks(1);
    ASSERT_GE(f.progress().timeLeft, 0);
  }
  EXPECT_EQ(f.sounds.count("low_time"), 1);
  EXPECT_EQ(f.progress().timeLeft, 0);

  // A new level that starts with little time warns again on its first tick.
  GameFixture g;
  g.progress().timeLeft = 250;
  g.state->levels.rows[0].eelCount = 0;
  g.state->levels.rows[1].eelCount = 0;
  g.enterLevel(0);
  g.ticks(1);
  g.state->leave();
  g.enterLevel(1);
  g.ticks(1);
  EXPECT_EQ(g.sounds.count("low_time"), 2);
}

TEST(GameMusic, FirstLevelStartsTheLoopLaterLevelsAfterTheirIntro) {
  GameFixture f;
  f.enterLevel(0);
  EXPECT_EQ(f.sounds.count("ingame_loop"), 1);
  f.state->leave();
  EXPECT_EQ(f.sounds.stopped, std::vector<std::string>{"ingame_loop"});

  GameFixture g;
  g.enterLevel(1);
  EXPECT_EQ(g.sounds.count("ingame_loop"), 0);
  const int clock = g.progress().timeLeft;
  int guard = 0;
  while (g.sounds.count("ingame_loop") == 0 && guard++ < 200) g.ticks(1);
  EXPECT_EQ(g.sounds.count("ingame_loop"), 1);
  // The clock stood still for the whole dive and starts on its last tick.
  EXPECT_EQ(g.progress().timeLeft, clock - 1);
  g.ticks(1);
  EXPECT_EQ(g.progress().timeLeft, clock - 2);
}

TEST(GameTransitions, TheDiveCarriesTheSignAndMeshAwayThenReleasesThem) {
  GameFixture f;
  f.progress().levelSign.reset(new LevelSign(&f.game.gameProgress, &f.game.art));
  f.progress().levelSign->landed = true;
  f.progress().transitionMesh.reset(new kestrune::WaterMesh(800, 600, nullptr, nullptr, 48, 48, 7));
  f.enterLevel(1);
  ASSERT_TRUE(f.state->intro()->running);
  f.ticks(30);
  // The landed sign rides with the band, 11 pixels above it.
  EXPECT_EQ(f.progress().levelSign->y, static_cast<int>(f.state->intro()->y) - 11);
  while (f.state->intro()->running) f.ticks(1);
  EXPECT_FALSE(f.progress().levelSign);
  EXPECT_FALSE(f.progress().transitionMesh);

  // Leaving during the dive releases the mesh that is still there.
  GameFixture g;
  g.progress().transitionMesh.reset(new kestrune::WaterMesh(800, 600, nullptr, nullptr, 48, 48, 7));
  g.enterLevel(1);
  g.ticks(10);
  EXPECT_TRUE(g.progress().transitionMesh);
  g.state->leave();
  EXPECT_FALSE(g.progress().transitionMesh);
}

TEST(GameQuit, QuitReportFollowsTheLastBatchAndClosesTheRecorder) {
  GameFixture f;
  f.progress().score = 15300;
  f.enterLevel(1);
  f.state->setPointer(400, 520);
  f.ticks(1200);
  f.state->quitConfirmed();
  const auto data = f.game.texts("playData");
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.back(), "1979,1200,2,0=15300");
  EXPECT_EQ(data.size(), 61u);  // 60 full batches, no empty one before the report
  f.ticks(40);
  EXPECT_EQ(f.game.texts("playData").size(), 61u);
}

// Sums the points column of every recorder batch.
long long recordedPoints(const std::vector<std::string>& texts) {
  long long total = 0;
  for (const std::string& text : texts) {
    if (text.rfind("10,", 0) != 0) continue;
    std::string body = text.substr(3, text.size() - 3 - 4);
    std::istringstream in(body);
    std::string field;
    int column = 0;
    while (std::getline(in, field, '/')) {
      if (column % 4 == 3) total += std::stoll(field);
      ++column;
    }
  }
  return total;
}

TEST(GameRecorder, PerTickPointsAddUpToTheFinalScore) {
  GameFixture f;
  int level = 0;
  int t = 0;
  while (!f.progress().ended && level < 5) {
    f.enterLevel(level++);
    while (!f.state->isFinished()) {
      // Sweep along the bottom with steady fire and the odd power-up shot.
      const int phase = t % 360;
      f.state->setPointer(40 + (phase < 180 ? phase : 360 - phase) * 37 / 10, 520);
      if (t % 7 < 3) f.state->buttonDown(0);
      else f.state->buttonUp(0);
      if (t % 53 < 2) f.state->buttonDown(1);
      else f.state->buttonUp(1);
      f.ticks(1);
      ++t;
    }
    f.state->leave();
  }
  ASSERT_TRUE(f.progress().ended);
  EXPECT_GT(f.progress().score, 0);
  EXPECT_EQ(recordedPoints(f.game.texts("playData")), f.progress().score);
}

}  // namespace
}  // namespace brinzel::gametest

namespace brinzel::gametest {
namespace {

// The buttons column of every sample the recorder has sent.
std::vector<int> recordedButtons(const std::vector<std::string>& texts) {
  std::vector<int> out;
  for (const std::string& text : texts) {
    if (text.rfind("10,", 0) != 0) continue;
    std::istringstream in(text.substr(3, text.size() - 3 - 4));
    std::string field;
    for (int column = 0; std::getline(in, field, '/'); ++column)
      if (column % 4 == 2) out.push_back(std::stoi(field));
  }
  return out;
}

TEST(GameInput, APressAndReleaseBetweenTwoTicksFiresOnceAndIsRecordedAsHeld) {
  GameFixture f;
  f.enterLevel(0);
  f.state->setPointer(300, 520);
  f.ticks(60);  // the submarine has risen into play
  ASSERT_TRUE(f.state->shots()->shotList().empty());

  f.state->buttonDown(0);
  f.state->buttonUp(0);
  f.ticks(1);
  EXPECT_EQ(f.state->shots()->shotList().size(), 1u);
  f.ticks(1);  // the tap counts for one tick only
  f.state->buttonDown(1);
  f.state->buttonUp(1);
  f.ticks(1);
  f.state->buttonDown(0);  // a press that is still held stays held
  f.ticks(2);
  f.state->recorder().flush();

  const std::vector<int> buttons = recordedButtons(f.game.texts("playData"));
  ASSERT_EQ(buttons.size(), 65u);
  EXPECT_EQ(std::vector<int>(buttons.begin() + 59, buttons.end()), (std::vector<int>{0, 1, 0, 2, 1, 1}));
  EXPECT_EQ(std::accumulate(buttons.begin(), buttons.begin() + 60, 0), 0);
}

TEST(GameInput, AReplayDrivesEachLevelTickFromTheRecordingAndWaitsPastItsEnd) {
  GameFixture f;
  std::vector<kestrune::ReplayTick> ticks;
  for (int i = 0; i < 64; ++i) ticks.push_back({200 + i, 530, i == 61 ? 1 : i == 63 ? 2 : 0});
  RecordedInput recording(ticks);
  f.game.recorded = &recording;
  f.enterLevel(0);
  // The player's own mouse plays no part.
  f.state->setPointer(600, 500);
  f.state->buttonDown(0);
  f.ticks(60);
  EXPECT_TRUE(f.state->shots()->shotList().empty());
  f.ticks(2);
  EXPECT_EQ(f.state->shots()->shotList().size(), 1u) << "the recorded left press fired";
  EXPECT_LT(f.state->submarine()->x, 368) << "steered left, towards the recorded pointer";
  f.ticks(2);
  EXPECT_EQ(recording.used(), 64u);
  EXPECT_FALSE(recording.overrun());

  const int played = f.state->ticks();
  f.state->tick(played + 1);
  EXPECT_EQ(f.state->ticks(), played) << "no tick without recorded input";
  EXPECT_TRUE(recording.overrun());
  f.state->recorder().flush();
  std::vector<int> expected;
  for (const auto& t : ticks) expected.push_back(t.buttons);
  EXPECT_EQ(recordedButtons(f.game.texts("playData")), expected);
}

}  // namespace
}  // namespace brinzel::gametest
