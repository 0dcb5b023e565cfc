#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "GameFixture.h"
#include "PackDrawing.h"
#include "gameplay/Submarine.h"
#include "text/I18n.h"
#include "support/RecordingDevice.h"
#include "render/Graphics2D.h"
#include "render/RenderFraction.h"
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
    // GoogleTest calls TearDown even after SetUp has skipped, so a null graphics has to end it
    // here.
    if (!graphics) return;
    f.state->leave();
    kestrune::I18n::destroy();
  }
  int drawnQuads(int tickNumber, float fraction) {
    return gametest::drawnQuads(*graphics, [&] { f.state->render(tickNumber, fraction); });
  }

  // Members are destroyed in reverse order, so the level screen in f goes before the graphics and
  // the device.
  platform::RecordingDevice device;
  std::unique_ptr<kestrune::Graphics2D> graphics;
  GameFixture f;
};

TEST_F(GameDrawTest, FirstLevelFadesInThenReleasesTheIntroPictures) {
  f.enterLevel(0);
  const int group = LevelArt::GroupIntro;
  EXPECT_GT(drawnQuads(0, 0.0f), 0);
  // The intro pictures must last through tick 49 and be gone after tick 50.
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
  // The progress owns the sign and the mesh. Both are in place before enterLevel(), so that the
  // dive can show them.
  f.progress().levelSign.reset(new LevelSign(&f.game.gameProgress, &f.game.art));
  f.progress().transitionMesh.reset(
      new kestrune::WaterMesh(800, 600, &graphics->drawBuffer(), f.game.art.swayTextures[0], 48, 48, 3));
  f.enterLevel(2);
  for (int t = 0; t < 100; t += 10) {
    EXPECT_GT(drawnQuads(t, 0.5f), 0) << "tick " << t;
    f.ticks(10);
  }
}

// A frame between two ticks: what moves is drawn between its last two tick
// positions. Compared on what reaches the device: every triangle that moves
// as a whole between fraction 0 and 1 (the submarine, shots) is, at 0.5,
// halfway.
TEST_F(GameDrawTest, AFrameHalfwayBetweenTwoTicksDrawsWhatMovesHalfway) {
  f.enterLevel(0);
  f.state->setPointer(368, 520);
  f.ticks(60);
  f.state->setPointer(60, 520);  // the submarine heads left
  f.state->buttonDown(0);        // and fires
  f.ticks(2);
  const Submarine& submarine = *f.state->playfield()->submarine();
  const int fromX = submarine.x, fromY = submarine.y;
  f.ticks(1);
  const float stepX = static_cast<float>(submarine.x - fromX), stepY = static_cast<float>(submarine.y - fromY);
  ASSERT_GT(std::hypot(stepX, stepY), 4.0f) << "the submarine should be on its way";
  const int t = f.state->ticks();
  auto frame = [&](float fraction) {
    device.clearRecord();
    kestrune::renderFraction = fraction;
    drawnQuads(t, fraction);
    std::vector<platform::DrawnVertex> vertices;
    for (const platform::DrawRecord& draw : device.draws())
      vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
    return vertices;
  };
  const auto at0 = frame(0.0f);
  const auto at1 = frame(1.0f);
  const auto half = frame(0.5f);
  kestrune::renderFraction = 0.0f;
  ASSERT_EQ(at0.size(), at1.size());
  ASSERT_EQ(at0.size(), half.size());
  int moving = 0;
  bool submarineMoved = false;
  for (std::size_t i = 0; i + 3 <= at0.size(); i += 3) {
    const float dx = at1[i].x - at0[i].x;
    const float dy = at1[i].y - at0[i].y;
    bool rigid = std::hypot(dx, dy) > 2.0f;
    for (std::size_t k = i; k < i + 3 && rigid; ++k) {
      rigid = std::abs(at1[k].x - at0[k].x - dx) < 1e-3f && std::abs(at1[k].y - at0[k].y - dy) < 1e-3f &&
              at1[k].u == at0[k].u && at1[k].v == at0[k].v;
    }
    if (!rigid) continue;
    ++moving;
    submarineMoved = submarineMoved || (std::abs(dx - stepX) <= 1.0f && std::abs(dy - stepY) <= 1.0f);
    for (std::size_t k = i; k < i + 3; ++k) {
      // Positions taken to whole units on the way may lose up to one.
      EXPECT_NEAR(half[k].x, at0[k].x + dx / 2, 1.0f) << "vertex " << k;
      EXPECT_NEAR(half[k].y, at0[k].y + dy / 2, 1.0f) << "vertex " << k;
    }
  }
  EXPECT_TRUE(submarineMoved) << moving << " triangles moved, none with the submarine's step";
}

}  // namespace
}  // namespace brinzel::gametest
