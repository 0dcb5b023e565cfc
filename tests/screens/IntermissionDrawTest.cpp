/*
 * Counts the quads that the sea map, the intermission screen and the level transitions leave in
 * the draw buffer. SetUp fills game with the pack's pictures and the texts, and quads() wraps a
 * draw so that its output is counted on its own. The objects are stepped with update or tick
 * between draws, because what they draw depends on how far their animation has run. Without the
 * built pack the tests are skipped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "GameFixture.h"
#include "PackDrawing.h"
#include "text/I18n.h"
#include "kestrune/platform/RecordingDevice.h"
#include "render/Graphics2D.h"
#include "render/RenderFraction.h"
#include "render/RenderFixture.h"
#include "render/WaterMesh.h"
#include "resources/Parcel.h"
#include "screens/LevelIntro.h"
#include "screens/LevelOutro.h"
#include "screens/LevelSign.h"
#include "screens/Scoreboard.h"
#include "screens/SeaMap.h"
#include "screens/StateIntermission.h"

namespace brinzel {
namespace {

// The intermission and the transitions drawn with the generated game pack on
// the recording device.
class IntermissionDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!gametest::loadGamePack(device, graphics, game,
                                R"(<gamedata><text id="level_complete">Level {0} complete</text>)"
                                R"(<text id="next_level_countdown">Next level in {0}</text></gamedata>)"))
      GTEST_SKIP() << "game pack not built: " << gametest::gamePack;
  }
  void TearDown() override {
    // TearDown runs after a skip too; graphics is then still null and the texts were not
    // initialised, so there is nothing to destroy.
    if (graphics) kestrune::I18n::destroy();
  }
  template <class Draw>
  int quads(Draw draw) {
    return gametest::drawnQuads(*graphics, draw);
  }

  // Declared before graphics so that it is destroyed after it; Graphics2D is built on this device.
  platform::RecordingDevice device;
  std::unique_ptr<kestrune::Graphics2D> graphics;
  gametest::FakeGame game;
};

TEST_F(IntermissionDrawTest, EarlierLegsAreDrawnWholeFromTheStart) {
  SeaMap toLevel2(2, nullptr, &game.art);
  SeaMap toLevel5(5, nullptr, &game.art);
  for (int i = 0; i < 46; ++i) {  // slid in, the route just started
    toLevel2.update(false);
    toLevel5.update(false);
  }
  // Both maps stand at the start of their last leg, so what they share cancels out in the
  // subtraction and legs 1 to 3 of the longer route remain.
  const int two = quads([&] { toLevel2.render(0.0f); });
  const int five = quads([&] { toLevel5.render(0.0f); });
  EXPECT_EQ(toLevel2.storedMarks(), 0);
  EXPECT_EQ(toLevel5.storedMarks(), 0);
  const auto whole =
      SeaMap::routeMarks(1, 1.0f).size() + SeaMap::routeMarks(2, 1.0f).size() + SeaMap::routeMarks(3, 1.0f).size();
  EXPECT_EQ(five - two, static_cast<int>(whole));
}

TEST_F(IntermissionDrawTest, ScreenDrawsSignMeshAndPanelThroughItsCourse) {
  game.gameProgress.level = 1;
  game.gameProgress.defenseBonus = 250;
  StateIntermission state(&game);
  state.enter();
  const int early = quads([&] { state.render(0, 0.0f); });
  EXPECT_GT(early, 0);
  int t = 0;
  for (; t < 100; ++t) state.tick(t);
  const int landed = quads([&] { state.render(t, 0.5f); });  // with the water mesh: 64 quads
  EXPECT_GE(landed, early + 64);
  // The panel starts by itself after 150 ticks, so it is absent at 100 and drawn at 200.
  for (; t < 200; ++t) state.tick(t);
  const int panel = quads([&] { state.render(t, 0.5f); });
  EXPECT_GT(panel, landed);
  // The limit of 400 ends the loop if nextState is never asked.
  while (game.nextStates == 0 && t < 400) {
    state.tick(t);
    state.render(t++, 0.25f);
  }
  EXPECT_EQ(game.nextStates, 1);
  state.leave();
  // The next level draws the handed-over sign and mesh.
  EXPECT_GT(quads([&] {
              game.gameProgress.levelSign->renderSign();
              game.gameProgress.transitionMesh->draw();
            }),
            64);
}

TEST_F(IntermissionDrawTest, TransitionsDrawTheBandAndTheSubmarine) {
  LevelIntro intro(&game.art, static_cast<LevelSounds*>(nullptr));
  EXPECT_EQ(quads([&] { intro.render(); }), 0);  // idle
  intro.running = true;
  intro.startTick = 0;
  intro.bandY.reset(322.0f);
  intro.update(0);
  EXPECT_EQ(quads([&] { intro.render(); }), 2);  // band and diving submarine

  LevelOutro outro(static_cast<LevelSounds*>(nullptr), &game.art);
  EXPECT_EQ(quads([&] { outro.render(0); }), 0);
  outro.reversed = outro.finalLevel = outro.showing = true;
  outro.fadeEnd = 25;
  outro.update(0);
  const int surfaced = quads([&] { outro.render(0); });
  EXPECT_EQ(surfaced, 3);  // band, submarine and its surface overlay
  for (int t = 1; t <= 25; ++t) outro.update(t);
  EXPECT_TRUE(outro.finished);
  // A shared global, so it is put back to 0 below for the tests that follow.
  kestrune::renderFraction = 1.0f;
  EXPECT_EQ(quads([&] { outro.render(25); }), 0);  // faded out together
  kestrune::renderFraction = 0.0f;
}

}  // namespace
}  // namespace brinzel
