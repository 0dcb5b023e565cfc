// The good end for the screenshots: a won game is out of reach of a scripted
// player, so this draws the game-over screen after a win in-process, on the
// real device and the real game pack, and captures two frames: the fireworks
// alone and with the results panel.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "kestrune/platform/Device.h"
#include "kestrune/platform/FrameCapture.h"
#include "text/I18n.h"
#include "render/Graphics2D.h"
#include "render/ScreenFit.h"
#include "render/Viewport.h"
#include "resources/Parcel.h"
#include "screens/LevelArt.h"
#include "screens/StateGameOver.h"
#include "system/ClockSource.h"
#include "common/KestruneException.h"
#include "system/WindowProcHandler.h"
#include "support/FakeGame.h"

namespace {

using namespace kestrune;

struct Ignore : WindowProcHandler {
  platform::LRESULT handleMessage(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) override {
    return 0;
  }
};

class HandClock : public MillisecondClock {
public:
  double now() override { return ms; }
  double ms = 0.0;
};

int run(const std::string& site, const std::string& out) {
  std::ifstream xmlFile(site + "/xml/brinzel_en.xml");
  const std::string xml((std::istreambuf_iterator<char>(xmlFile)), std::istreambuf_iterator<char>());
  I18n::initialise(xml);

  Ignore handler;
  std::unique_ptr<Viewport> view = Viewport::openForGame(handler, false, 736, 584, nullptr, platform::createDirect3D());
  platform::Device* device = view->device();
  if (device == nullptr) {
    std::fprintf(stderr, "end screenshot: no device here, skipped\n");
    return 0;
  }
  ScreenFit fit(736, 584);
  view->applyGameState(fit);
  auto graphics = std::make_unique<Graphics2D>(*device);

  testsupport::FakeGame game;
  game.parcelMap["main"] = std::make_unique<Parcel>(site + "/games/brinzel/brinzel_game.zip");
  graphics->setParcel(game.parcelMap["main"].get());
  game.art.load(*graphics);
  brinzel::GameProgress& progress = game.gameProgress;
  progress.won = progress.ended = 1;
  progress.level = 5;
  progress.score = 48210;
  progress.bestChain = 7;
  progress.defenseBonus = 400;

  HandClock clock;
  brinzel::StateGameOver screen(&game);
  screen.useClock(&clock);
  screen.enter();
  const struct {
    int tick;
    const char* name;
  } shots[] = {{158, "end_good.png"}, {245, "end_good_panel.png"}};
  int written = 0;
  for (int t = 1; t <= 250; ++t) {
    clock.ms += 1000.0 / 30.0;
    screen.tick(t);
    for (const auto& shot : shots)
      if (shot.tick == t) written += platform::requestFrameCapture(*device, out + "/" + shot.name) ? 1 : 0;
    if (device->beginScene() >= 0) {
      device->clear(0, nullptr, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
      screen.render(t, 0.0f);
      graphics->flush();
      fit.clearBars(*device);
      device->endScene();
    }
    device->present();
  }
  screen.leave();
  graphics.reset();
  view.reset();
  I18n::destroy();
  if (written != 2) {
    std::fprintf(stderr, "end screenshot: the device took %d of 2 captures\n", written);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: end_screenshot SITE_DIR OUT_DIR\n");
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("KESTRUNE_NONINTERACTIVE", "1", 0);
  try {
    return run(argv[1], argv[2]);
  } catch (const KestruneException& e) {
    std::fprintf(stderr, "end screenshot: %s\n", e.message().c_str());
    return 1;
  }
}
