/*
 * Runs a Scoreboard without art, by calling update() once per tick, and checks its timeline and
 * its texts. The panel waits, fades in, counts down, fades out and is then done; showNow() cuts
 * the wait short and requestSkip() the countdown. The texts depend on the fields of GameProgress,
 * to which the board is given a pointer, so a test can change them between calls and see the next
 * text follow.
 */
#include <gtest/gtest.h>

#include "text/I18n.h"
#include "screens/GameProgress.h"
#include "screens/Scoreboard.h"

namespace brinzel {
namespace {

class ScoreboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Polish takes the few form for 3 but not for 5, so both the #few entry and the plain one are
    // reached below.
    kestrune::I18n::initialise(
        std::string(R"(<?xml version="1.0" encoding="UTF-8"?><gamedata lang="pl">)"
                    R"(<text id="level_complete">Level {0} complete</text><text id="game_complete">All {0} done</text>)"
                    R"(<text id="game_complete#few">All {0} done (few)</text>)"
                    R"(<text id="game_over">Game over in {0}</text><text id="game_over_start">Ended first</text>)"
                    R"(<text id="next_level_countdown">Next in {0}</text>)"
                    R"(<text id="end_level_countdown">End in {0}</text></gamedata>)"));
  }
  void TearDown() override { kestrune::I18n::destroy(); }

  void ticks(int n) {
    for (int i = 0; i < n; ++i) board.update();
  }

  GameProgress progress;
  Scoreboard board{&progress, nullptr};
};

TEST_F(ScoreboardTest, WaitsFadesInCountsDownFadesOutThenIsDone) {
  struct Step {
    int ticks;  // updates run so far
    bool started, countingDown, fadingOut, done;
    float opacity;  // at fraction 0
    int seconds;
  };
  // Each fade moves by 1 / 20 a tick: 161 is the 11th fade-in tick, giving 0.55. Seconds are
  // whole, at 30 ticks each: 149 / 30 gives 4. They read -1 until the countdown starts.
  const Step steps[] = {
      {150, false, false, false, false, 0.0f, -1},                                             // waiting 5 seconds
      {151, true, false, false, false, 0.05f, -1},                                             // first fade-in tick
      {161, true, false, false, false, 0.55f, -1}, {171, true, true, false, false, 1.0f, 4},   // 149 ticks left
      {320, true, true, false, false, 1.0f, 0},    {321, true, false, true, false, 0.95f, 0},  // countdown over
      {340, true, false, true, false, 0.0f, 0},    {341, true, false, true, true, 0.0f, 0},
  };
  int run = 0;
  for (const Step& s : steps) {
    // Runs only the difference, so the rows must be in ascending order of ticks.
    ticks(s.ticks - run);
    run = s.ticks;
    SCOPED_TRACE(s.ticks);
    EXPECT_EQ(board.started, s.started);
    EXPECT_EQ(board.countingDown, s.countingDown);
    EXPECT_EQ(board.fadingOut, s.fadingOut);
    EXPECT_EQ(board.done, s.done);
    EXPECT_NEAR(board.opacity(0.0f), s.opacity, 1e-5f);
    EXPECT_EQ(board.secondsLeft(), s.seconds);
  }
  // Half-way between two ticks the fade is half a step further.
  Scoreboard other(&progress, nullptr);
  for (int i = 0; i < 161; ++i) other.update();
  EXPECT_NEAR(other.opacity(0.5f), 0.575f, 1e-5f);
}

TEST_F(ScoreboardTest, ShowNowAndSkipShortenTheTimeline) {
  ticks(10);
  EXPECT_FALSE(board.requestSkip());  // nothing to skip before the countdown
  board.showNow();
  ticks(1);
  EXPECT_TRUE(board.started);
  ticks(20);
  ASSERT_TRUE(board.countingDown);
  EXPECT_EQ(board.secondsLeft(), 4);
  EXPECT_TRUE(board.requestSkip());
  EXPECT_FALSE(board.requestSkip());  // already fading out
  ticks(1);
  EXPECT_FALSE(board.countingDown);
  EXPECT_TRUE(board.fadingOut);
  EXPECT_NEAR(board.opacity(0.0f), 0.95f, 1e-5f);
  // The first fade-out tick gave 0.95, these 19 bring it to 0, and done follows one tick later, as
  // between 321 and 341 above.
  ticks(19);
  EXPECT_FALSE(board.done);
  ticks(1);
  EXPECT_TRUE(board.done);
  board.showNow();  // too late: nothing changes
  EXPECT_TRUE(board.done);
}

TEST_F(ScoreboardTest, TitleCountdownAndBonusTexts) {
  EXPECT_EQ(Scoreboard::bonusText(250), "250 (50%)");
  EXPECT_EQ(Scoreboard::bonusText(0), "0 (0%)");
  // Percent of 500, cut and not rounded: 499 is 99.8 percent.
  EXPECT_EQ(Scoreboard::bonusText(499), "499 (99%)");
  EXPECT_EQ(Scoreboard::bonusText(500), "500 (100%)");

  progress.level = 2;
  EXPECT_EQ(board.titleText(), "Level 2 complete");
  progress.ended = 1;
  EXPECT_EQ(board.titleText(), "Game over in 2");
  // Quit before any level was played: no level to name.
  progress.level = 0;
  EXPECT_EQ(board.titleText(), "Ended first");
  // ended is still 1, so won takes precedence for the title.
  progress.won = 1;
  progress.level = 5;
  EXPECT_EQ(board.titleText(), "All 5 done");
  progress.level = 3;  // the count picks its plural form
  EXPECT_EQ(board.titleText(), "All 3 done (few)");

  ticks(171);
  EXPECT_EQ(board.countdownText(), "End in 4");
  // The switch between the two countdown texts follows ended, although won is still 1.
  progress.ended = 0;
  EXPECT_EQ(board.countdownText(), "Next in 4");
}

}  // namespace
}  // namespace brinzel
