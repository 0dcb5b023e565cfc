/*
 * Checks the end screen's timing, reports and clicks by ticking it without drawing. A test picks
 * the outcome with enter, advances with runTo, and then reads the fake game's events, the sound
 * log and the state of the panel, outro and rockets. The fixture's t is the number passed to tick,
 * while runTo aims at the screen's own count.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "screens/Fireworks.h"
#include "screens/LevelOutro.h"
#include "screens/Scoreboard.h"
#include "screens/StateGameOver.h"
#include "system/ClockSource.h"

namespace brinzel {
namespace {

using gametest::FakeGame;
using Events = std::vector<std::pair<std::string, std::string>>;

// One log keeps the calls in order, so a test can tell that "stop all" came before game_end.
// Volume changes are not logged.
class EndSounds : public StateGameOver::Sounds {
public:
  void play(const std::string& name, float volume, float) override {
    log.push_back("play " + name + " " + std::to_string(volume));
  }
  void setVolume(const std::string&, float) override {}
  void stop(const std::string& name) override { log.push_back("stop " + name); }
  void stopAll() override { log.push_back("stop all"); }
  bool isOn() const override { return on; }
  std::vector<std::string> log;
  bool on = true;
};

class HandClock : public kestrune::MillisecondClock {
public:
  double now() override { return ms; }
  double ms = 0.0;
};

struct GameOverFixture : ::testing::Test {
  FakeGame game;
  EndSounds sounds;
  HandClock clock;
  // Declared after game, sounds and clock, so it is destroyed before the objects it points to.
  StateGameOver state{&game};
  int t = 0;  // the application's tick number

  void enter(bool won, int score = 15300) {
    game.gameProgress.won = won;
    game.gameProgress.ended = 1;
    game.gameProgress.score = score;
    // Handed over before state.enter(), which already plays game_end.
    state.useSounds(&sounds);
    state.useClock(&clock);
    state.enter();
  }
  void TearDown() override { state.leave(); }
  // Runs ticks until the screen has run `count` of them in all.
  void runTo(int count) {
    // The target is a total, so a count already reached runs nothing.
    while (state.ticks() < count) {
      clock.ms += 1000.0 / 30.0;
      state.tick(++t);
    }
  }
  void click() {
    state.buttonDown(0);
    runTo(state.ticks() + 1);
    state.buttonUp(0);
  }
  // The tick (the screen's count) at which each event was first sent.
  int sentAt(const std::string& name, const std::string& text) {
    // Looks before it ticks, so an event already logged gives the present count, not the tick it
    // was sent.
    for (int n = state.ticks(); n < 2000; ++n) {
      for (const auto& e : game.events)
        if (e.first == name && e.second == text) return state.ticks();
      runTo(n + 1);
    }
    return -1;
  }
};

TEST_F(GameOverFixture, WithoutAClickReportsAfterThePanelAndQuitsSixtyTicksLater) {
  enter(false);
  EXPECT_TRUE(state.isActive());
  EXPECT_FALSE(state.showsMenuBar());
  EXPECT_EQ(sounds.log, (std::vector<std::string>{"stop all", "play game_end 1.000000"}));
  runTo(340);
  EXPECT_TRUE(game.events.empty());
  EXPECT_TRUE(state.scoreboard()->started);
  runTo(341);  // 150 waiting, 20 fading in, 150 counting down, 20 fading out
  EXPECT_EQ(game.events, (Events{{"playData", "1984,1,0=0"}, {"gameEnd", "15300"}}));
  runTo(400);
  EXPECT_EQ(game.events.size(), 2u);
  runTo(401);
  EXPECT_EQ(game.events.back(), (std::pair<std::string, std::string>{"gameQuit", ""}));
  // Some 300 more ticks show that gameQuit is not repeated.
  runTo(700);
  EXPECT_EQ(game.events.size(), 3u);
  EXPECT_EQ(game.nextStates + game.gameOvers, 0);  // the last screen
}

TEST_F(GameOverFixture, AClickShowsThePanelAndASecondEndsItsCountdown) {
  sounds.on = false;
  enter(false, 0);
  runTo(10);
  click();  // tick 11
  runTo(12);
  EXPECT_TRUE(state.scoreboard()->started);
  // The 20-tick fade-in starts at the click, 11 + 20 = 31, without the 150-tick wait.
  EXPECT_EQ(state.scoreboard()->fadeInEnd, 31);
  runTo(40);
  ASSERT_TRUE(state.scoreboard()->countingDown);
  click();  // tick 41: the fade-out starts in the panel's next update
  EXPECT_EQ(sentAt("gameEnd", "0"), 42 + 20);
  EXPECT_EQ(game.texts("playData"), std::vector<std::string>{"1984,0,0=0"});
}

TEST_F(GameOverFixture, HoldingTheButtonIsOnePress) {
  enter(false);
  runTo(10);
  state.buttonDown(0);
  runTo(100);  // held from the wait through the fade-in into the countdown
  EXPECT_TRUE(state.scoreboard()->countingDown);
  EXPECT_FALSE(state.scoreboard()->fadingOut);
  state.buttonUp(0);
  // The right button does not count.
  state.buttonDown(1);
  // The 150-tick countdown began around tick 31, so it cannot run out by 110; a fade-out here
  // could only come from a press.
  runTo(110);
  EXPECT_FALSE(state.scoreboard()->fadingOut);
}

TEST_F(GameOverFixture, AWinLaunchesRocketsFourTimesEveryNinetyTicksOverTheGoodPicture) {
  enter(true);
  ASSERT_NE(state.outro(), nullptr);
  EXPECT_TRUE(state.outro()->reversed);
  EXPECT_TRUE(state.outro()->finalLevel);
  EXPECT_EQ(state.outro()->fadeEnd, 25);
  EXPECT_EQ(state.outro()->moveStart, -1);  // the reversed outro holds the surfaced pose
  std::vector<int> launches;
  std::size_t before = 0;
  while (t < 95) {
    runTo(state.ticks() + 1);
    const std::size_t now = state.fireworks()->rockets().size();
    if (now > before) launches.push_back(t);
    // Follows the count down as well, so a later volley still shows as a rise.
    before = now;
  }
  // The second volley starts at 3 + 90 = 93; its fourth rocket would come at 96, after the loop
  // stops.
  EXPECT_EQ(launches, (std::vector<int>{3, 4, 5, 6, 93, 94, 95}));
  EXPECT_TRUE(state.outro()->finished);

  StateGameOver lost(&game);
  game.gameProgress.won = 0;
  lost.useSounds(&sounds);
  lost.useClock(&clock);
  lost.enter();
  // Runs past both volleys a win would have launched by now.
  for (int i = 1; i <= 100; ++i) lost.tick(i);
  EXPECT_TRUE(lost.fireworks()->rockets().empty());
  EXPECT_FALSE(lost.outro()->reversed);
  // TearDown leaves only the fixture's own screen, so this one is left here.
  lost.leave();
  EXPECT_EQ(lost.scoreboard(), nullptr);
}

}  // namespace
}  // namespace brinzel
