#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "GameFixture.h"
#include "PackDrawing.h"
#include "text/I18n.h"
#include "kestrune/platform/RecordingDevice.h"
#include "render/Graphics2D.h"
#include "render/RenderFixture.h"
#include "render/WaterMesh.h"
#include "resources/Parcel.h"
#include "screens/LevelSign.h"

namespace brinzel::gametest {
namespace {

// The level drawn for real on the recording device with the generated game pack.
class GameDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!loadGamePack(
            device, graphics, f.game,
            R"(<?xml version="1.0" encoding="UTF-8"?><gamedata randomseed="1"><text id="time_up">Time up!</text></gamedata>)"))
      GTEST_SKIP() << "game pack not built: " << gamePack;
  }
  void TearDown() override {
    if (!graphics) return;
    f.state->leave();
    kestrune::I18n::destroy();
  }
  int drawnQuads(int tickNumber, float fraction) {
    return gametest::drawnQuads(*graphics, [&] { f.state->render(tickNumber, fraction); });
  }

  platform::RecordingDevice device;
  std::unique_ptr<kestrune::Graphics2D> graphics;
  GameFixture f;
};

TEST_F(GameDrawTest, FirstLevelFadesInThenReleasesTheIntroPictures) {
  f.enterLevel(0);
  const int group = LevelArt::GroupIntro;
  EXPECT_GT(drawnQuads(0, 0.0f), 0);
  f.ticks(49);
  EXPECT_GT(graphics->groupSize(group), 0);
  f.ticks(1);
  EXPECT_EQ(graphics->groupSize(group), 0);
  // Play with eels, shots and the display, then the lost level's banner.
  f.state->setPointer(368, 520);
  f.state->buttonDown(0);
  f.ticks(60);
  const int playing = drawnQuads(f.state->ticks(), 0.5f);
  EXPECT_GT(playing, 0);
  f.progress().timeLeft = 0;
  f.ticks(2);
  ASSERT_TRUE(f.state->isLost());
  EXPECT_GT(drawnQuads(f.state->ticks(), 0.25f), 0);
}

TEST_F(GameDrawTest, LaterLevelDrawsItsDiveIntroWithTheSignAndTheWater) {
  f.progress().level = 2;
  f.progress().levelSign.reset(new LevelSign(&f.game.gameProgress, &f.game.art));
  f.progress().transitionMesh.reset(
      new kestrune::WaterMesh(800, 600, &graphics->drawBuffer(), f.game.art.swayTextures[0], 48, 48, 3));
  f.enterLevel(2);
  for (int t = 0; t < 100; t += 10) {
    EXPECT_GT(drawnQuads(t, 0.5f), 0) << "tick " << t;
    f.ticks(10);
  }
}

}  // namespace
}  // namespace brinzel::gametest
