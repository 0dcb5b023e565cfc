// The colour-blind mode costs no draw call: a busy level's frames, drawn with
// the game pack on the recording device, make as many calls with the eels'
// patterns as without, and the patterns do change what the eel call draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gameplay/EelManager.h"
#include "kestrune/platform/RecordingDevice.h"
#include "render/Graphics2D.h"
#include "render/StackedTexture.h"
#include "resources/Parcel.h"
#include "screens/StateGame.h"
#include "support/FakeGame.h"

namespace {

const std::string gamePack = std::string(BRINZEL_SITE_DIR) + "/games/brinzel/brinzel_game.zip";

class PatternGame : public testsupport::FakeGame {
public:
  bool eelPatterns() override { return patterns; }
  bool patterns = false;
};

}  // namespace

TEST(EelPatternFrame, PatternsDrawInTheSameCallsAsThePlainEels) {
  if (!std::filesystem::exists(gamePack)) GTEST_SKIP() << "game pack not built";
  platform::RecordingDevice device;  // a 2048-texel card, as the game was made for
  kestrune::Graphics2D graphics(device);
  PatternGame game;
  game.graphics2D = &graphics;
  game.parcelMap["main"] = std::make_unique<kestrune::Parcel>(gamePack);
  graphics.setParcel(game.parcelMap["main"].get());
  game.art.load(graphics);
  ASSERT_NE(game.art.eelTextures.stack, nullptr);
  ASSERT_NE(game.art.eelTextures.stack->deviceTexture(), nullptr) << "the stack with the patterns fits";
  EXPECT_EQ(game.art.eelTextures.stack->parts(), 22u);
  game.gameProgress.level = 4;  // level 5: four long eels
  game.gameProgress.timeLeft = 1000000;
  brinzel::StateGame screen(&game);
  screen.enter();
  const int stackId = device.resourceId(game.art.eelTextures.stack->deviceTexture());

  auto frame = [&](int t, bool patterns, std::vector<platform::DrawnVertex>& eelList) {
    game.patterns = patterns;
    device.clearRecord();
    screen.render(t, 0.5f);
    graphics.flush();
    for (const auto& d : device.draws())
      if (d.textureId == stackId) eelList = d.vertices;
    return device.countOf("drawPrimitive") + device.countOf("drawIndexedPrimitive");
  };
  int framesWithEels = 0;
  int framesChanged = 0;
  for (int t = 1; t <= 400; ++t) {
    screen.setPointer(40 + (t * 7) % 660, 520);
    if (t % 7 < 3) screen.buttonDown(0);
    else screen.buttonUp(0);
    screen.tick(t);
    if (t < 150 || t % 10 != 0) continue;
    std::vector<platform::DrawnVertex> plain, marked;
    const int plainCalls = frame(t, false, plain);
    const int markedCalls = frame(t, true, marked);
    EXPECT_EQ(markedCalls, plainCalls) << "tick " << t;
    if (screen.eels() == nullptr || screen.eels()->eelCount() == 0) continue;
    ++framesWithEels;
    ASSERT_EQ(marked.size(), plain.size()) << "tick " << t;
    bool changed = false;
    for (std::size_t i = 0; i < plain.size() && !changed; ++i) changed = marked[i].v != plain[i].v;
    framesChanged += changed ? 1 : 0;
  }
  EXPECT_GT(framesWithEels, 10);
  EXPECT_EQ(framesChanged, framesWithEels);
  screen.leave();
}
