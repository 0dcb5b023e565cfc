/*
 * Renders the end screen for a won and a lost game on a recording device and counts the quads of
 * each frame. Mute sounds and a clock moved by hand stand in for the real ones, and each pass
 * ticks the screen before drawing it. The quad counts show that no frame is empty and that a lost
 * game's panel adds to the picture, while the rocket list shows which ending has fireworks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "GameFixture.h"
#include "PackDrawing.h"
#include "text/I18n.h"
#include "kestrune/platform/RecordingDevice.h"
#include "render/Graphics2D.h"
#include "render/RenderFixture.h"
#include "resources/Parcel.h"
#include "screens/Fireworks.h"
#include "screens/Scoreboard.h"
#include "screens/StateGameOver.h"
#include "system/ClockSource.h"

namespace brinzel {
namespace {

class SilentEnd : public StateGameOver::Sounds {
public:
  void play(const std::string&, float, float) override {}
  void setVolume(const std::string&, float) override {}
  void stop(const std::string&) override {}
  void stopAll() override {}
  bool isOn() const override { return false; }
};

class HandClock : public kestrune::MillisecondClock {
public:
  double now() override { return ms; }
  double ms = 0.0;
};

// The end screens drawn with the generated game pack on the recording device:
// every frame of the launcher and the puff, the rockets and the panel.
class GameOverDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!gametest::loadGamePack(
            device, graphics, game,
            R"(<?xml version="1.0" encoding="UTF-8"?><gamedata randomseed="1"><text id="game_complete">Won {0}</text></gamedata>)"))
      GTEST_SKIP() << "game pack not built: " << gametest::gamePack;
  }
  // GoogleTest calls this even when SetUp has skipped the test, so graphics may still be null
  // here.
  void TearDown() override {
    if (graphics) kestrune::I18n::destroy();
  }
  int quads(StateGameOver& screen, int t) {
    return gametest::drawnQuads(*graphics, [&] { screen.render(t, 0.5f); });
  }

  // Declared before graphics, so it is destroyed after it.
  platform::RecordingDevice device;
  std::unique_ptr<kestrune::Graphics2D> graphics;
  gametest::FakeGame game;
  SilentEnd sounds;
  HandClock clock;
};

TEST_F(GameOverDrawTest, EveryFrameOfBothEndsDraws) {
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    game.gameProgress.won = won;
    game.gameProgress.ended = 1;
    StateGameOver screen(&game);
    screen.useSounds(&sounds);
    screen.useClock(&clock);
    screen.enter();
    EXPECT_EQ(screen.endPicture(), won ? game.art.endscreenGood : game.art.endscreenBad);
    int before = 0, withPanel = 0;
    std::size_t mostRockets = 0;
    for (int t = 1; t <= 200; ++t) {
      clock.ms += 1000.0 / 30.0;
      screen.tick(t);
      // Kept as a peak, because the list may have emptied again by the last tick.
      mostRockets = std::max(mostRockets, screen.fireworks()->rockets().size());
      const int n = quads(screen, t);
      ASSERT_GT(n, 0) << "tick " << t;
      // The panel waits 150 ticks and fades in over 20, so 140 falls before it and 190 after it is
      // fully shown.
      if (t == 140) before = n;
      if (t == 190) withPanel = n;
    }
    EXPECT_EQ(mostRockets > 0, won);
    // The panel and its texts (the rockets vary too much to compare by).
    if (!won) {
      EXPECT_GT(withPanel, before);
    }
    screen.leave();
  }
}

}  // namespace
}  // namespace brinzel
