/*
 * Drives StateIntermission tick by tick and checks its timing, its handling of the mouse button
 * and what it leaves to the next level. The fixture enters the state after level 2 and leaves it
 * at the end, and the tests share the tick counter t with runUntilNextState. Ticks move the sign,
 * the map and the scoreboard along, and once the scoreboard has faded out the state asks the fake
 * game for the next state.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GameFixture.h"
#include "text/I18n.h"
#include "render/ParticleSystem.h"
#include "render/WaterMesh.h"
#include "screens/LevelSign.h"
#include "screens/Scoreboard.h"
#include "screens/SeaMap.h"
#include "screens/StateIntermission.h"

namespace brinzel {
namespace {

// The screen over a fake application core with an empty picture set.
struct IntermissionFixture : ::testing::Test {
  IntermissionFixture() {
    kestrune::I18n::initialise(std::string("<gamedata/>"));
    // Has to be set before enter(), which picks the sign and the map from it: level 2 gives sign
    // index 2 and a map to level 3.
    game.gameProgress.level = 2;
    state.enter();
  }
  ~IntermissionFixture() override {
    state.leave();
    kestrune::I18n::destroy();
  }

  // Runs ticks until nextState is asked (or the limit); returns the tick.
  int runUntilNextState(int limit = 400) {
    for (; t < limit && game.nextStates == 0; ++t) {
      state.tick(t);
      state.render(t, 0.5f);
    }
    // t has already moved past the tick that asked, hence the minus one.
    return t - 1;
  }

  gametest::FakeGame game;
  StateIntermission state{&game};
  int t = 0;
};

TEST_F(IntermissionFixture, HandsTheSignAndTheMeshToTheNextLevel) {
  GameProgress& progress = game.gameProgress;
  EXPECT_TRUE(state.isActive());
  ASSERT_TRUE(progress.levelSign);
  ASSERT_TRUE(progress.transitionMesh);
  EXPECT_EQ(progress.levelSign->index, 2);  // the sign of level 3
  EXPECT_EQ(state.seaMap()->level, 3);
  EXPECT_FLOAT_EQ(progress.transitionMesh->offsetX, 334.0f);
  EXPECT_FLOAT_EQ(progress.transitionMesh->offsetY, 286.0f);
  EXPECT_EQ(progress.transitionMesh->columnCount(), 9);
  EXPECT_EQ(state.scoreboard()->showTick, 150);

  state.leave();
  EXPECT_EQ(state.seaMap(), nullptr);
  EXPECT_EQ(state.scoreboard(), nullptr);
  EXPECT_EQ(state.particleSystem(), nullptr);
  ASSERT_TRUE(progress.levelSign);
  // No tick has run, so it is leave() that puts the sign down.
  EXPECT_TRUE(progress.levelSign->landed);
  EXPECT_TRUE(progress.transitionMesh);
  state.enter();  // the fixture leaves once more
}

TEST_F(IntermissionFixture, SignDropsFasterAndFasterThenSplashesAndRocks) {
  const LevelSign& sign = *game.gameProgress.levelSign;
  // The drop starts at -40, and n growing steps add up to n * (n + 2): 17 of them give 283, and
  // the 18th would reach 320 but is held at 310.
  const int heights[] = {-37, -32, -25};  // 3, 5, 7 units a tick
  for (int h : heights) {
    state.tick(t++);
    EXPECT_EQ(sign.y, h);
  }
  while (t < 18) state.tick(t++);
  EXPECT_EQ(sign.y, 310);  // reaches the water on tick 17
  EXPECT_FALSE(sign.landed);
  EXPECT_EQ(sign.splash, 19);
  state.tick(t++);
  EXPECT_TRUE(sign.landed);
  EXPECT_EQ(sign.splash, 0);
  EXPECT_NE(sign.rotation.value(), 0.0f);
  while (t < 60) state.tick(t++);
  EXPECT_EQ(sign.splash, 19);
  EXPECT_EQ(sign.y, 310);
  EXPECT_EQ(LevelSign::opacityAt(5.0f), 0.0f);
  EXPECT_FLOAT_EQ(LevelSign::opacityAt(60.0f), 0.5f);
  EXPECT_EQ(LevelSign::opacityAt(200.0f), 1.0f);
}

TEST_F(IntermissionFixture, WithoutClicksThePanelRunsItsCourseThenTheNextLevelIsAskedOnce) {
  EXPECT_EQ(runUntilNextState(), 340);  // 150 waiting, 20 in, 150 counting, 20 out
  for (int i = 0; i < 30; ++i) state.tick(t++);
  EXPECT_EQ(game.nextStates, 1);
}

TEST_F(IntermissionFixture, AClickShowsThePanelNowAndAnotherSkipsTheCountdown) {
  for (; t < 10; ++t) state.tick(t);
  state.buttonDown(0);
  state.tick(t++);
  state.buttonUp(0);
  EXPECT_TRUE(state.scoreboard()->started);
  for (; t < 40; ++t) state.tick(t);
  ASSERT_TRUE(state.scoreboard()->countingDown);
  state.buttonDown(1);  // the right button does nothing
  state.tick(t++);
  EXPECT_FALSE(state.scoreboard()->fadingOut);
  state.buttonDown(0);
  state.tick(t++);
  state.buttonUp(0);
  EXPECT_TRUE(state.scoreboard()->fadingOut);
  // The skip is taken on tick 41, the panel fades on ticks 42 to 61 and is done on 62.
  EXPECT_EQ(runUntilNextState(), 62);  // 20 ticks of fade-out after the skip
}

TEST_F(IntermissionFixture, HoldingTheButtonFromTheStartBringsThePanelUpAndThroughAtOnce) {
  state.buttonDown(0);
  // A held button works again without a new press: the panel is called on tick 0, its countdown is
  // skipped on tick 21, and the fade-out is done 21 ticks after that.
  EXPECT_EQ(runUntilNextState(), 42);
}

TEST_F(IntermissionFixture, MapSlidesOutAndSceneryStopsWhileThePanelFadesOut) {
  for (; t <= 319; ++t) state.tick(t);
  EXPECT_EQ(state.seaMap()->offsetX, 0);
  EXPECT_TRUE(state.seaMap()->ambient);
  state.tick(t++);  // tick 320: the countdown ends
  ASSERT_TRUE(state.scoreboard()->fadingOut);
  EXPECT_FALSE(state.seaMap()->ambient);
  // No new particles may appear from here on, so the count can only fall or stay.
  const int particles = state.particleSystem()->particleCount();
  int last = state.seaMap()->offsetX;
  for (; t <= 340; ++t) {
    state.tick(t);
    EXPECT_GE(state.seaMap()->offsetX, last);
    last = state.seaMap()->offsetX;
    EXPECT_LE(state.particleSystem()->particleCount(), particles);
  }
  EXPECT_EQ(last, 340);
}

}  // namespace
}  // namespace brinzel
