// What a scripted player does not reach or cannot stop on, for the
// screenshots: drawn in-process on the real device and the real game pack.
// The game-over screen after a win (the surfaced submarine fading into the
// evening, the fireworks alone and with the results panel), after a quit on
// the title (no level played), and the middle of the camera moves between a
// level and the map: the outro of a won level and the intro of the next.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "kestrune/platform/Device.h"
#include "kestrune/platform/FrameCapture.h"
#include "text/I18n.h"
#include "render/Graphics2D.h"
#include "render/ScreenFit.h"
#include "render/Viewport.h"
#include "resources/Parcel.h"
#include "render/Image.h"
#include "render/RenderFraction.h"
#include "screens/LevelArt.h"
#include "screens/LevelIntro.h"
#include "screens/LevelOutro.h"
#include "screens/StateGameOver.h"
#include "system/ClockSource.h"
#include "common/KestruneException.h"
#include "system/WindowProcHandler.h"
#include "support/FakeGame.h"

namespace {

using namespace kestrune;

// Answers 0 to each window message, because the run is driven by a fixed loop of ticks and takes
// nothing from the window.
struct Ignore : WindowProcHandler {
  platform::LRESULT handleMessage(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) override {
    return 0;
  }
};

// Time moves only when run() adds to ms, so what a frame shows does not depend on how fast the
// machine draws.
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

  int written = 0;
  const auto frame = [&](const std::string& name, const std::function<void()>& draw) {
    if (!name.empty()) written += platform::requestFrameCapture(*device, out + "/" + name) ? 1 : 0;
    if (device->beginScene() >= 0) {
      device->clear(0, nullptr, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
      draw();
      graphics->flush();
      fit.clearBars(*device);
      device->endScene();
    }
    device->present();
  };

  HandClock clock;
  brinzel::StateGameOver screen(&game);
  screen.useClock(&clock);
  screen.enter();
  const struct {
    int tick;
    const char* name;
  } shots[] = {{12, "end_good_fading.png"}, {158, "end_good.png"}, {245, "end_good_panel.png"}};
  for (int t = 1; t <= 250; ++t) {
    clock.ms += 1000.0 / 30.0;
    screen.tick(t);
    std::string name;
    for (const auto& shot : shots)
      if (shot.tick == t) name = shot.name;
    frame(name, [&] { screen.render(t, 0.0f); });
  }
  screen.leave();

  // Quit on the title: the end with no level played.
  progress.won = 0;
  progress.ended = 1;
  progress.level = progress.score = progress.bestChain = progress.defenseBonus = 0;
  brinzel::StateGameOver quit(&game);
  quit.useClock(&clock);
  quit.enter();
  for (int t = 1; t <= 190; ++t) {
    quit.tick(t);
    frame(t == 190 ? "end_quit_on_title.png" : "", [&] { quit.render(t, 0.0f); });
  }
  quit.leave();

  // A won level's outro and the next level's intro, halfway, over the
  // level's picture.
  kestrune::renderFraction = 0.0f;
  const auto background = [&](int level) {
    kestrune::DrawParams p;
    p.x = 368;
    p.y = 287;
    p.scaleX = p.scaleY = 1.25f;
    if (game.art.backgrounds[static_cast<std::size_t>(level)] != nullptr)
      game.art.backgrounds[static_cast<std::size_t>(level)]->draw(p);
  };
  brinzel::LevelOutro outro(static_cast<brinzel::LevelSounds*>(nullptr), &game.art);
  outro.targetX = 300;
  outro.targetY = 510;
  outro.fadeEnd = 50;
  outro.moveStart = 45;
  outro.fade.reset(1.0f);
  outro.showing = true;
  for (int t = 1; t <= 80; ++t) {
    outro.update(t);
    frame(t == 80 ? "level_outro.png" : "", [&] {
      background(0);
      outro.render(t);
    });
  }
  brinzel::LevelIntro intro(&game.art, static_cast<brinzel::LevelSounds*>(nullptr));
  intro.targetX = 364;
  intro.targetY = 500;
  intro.running = true;
  intro.startTick = 0;
  intro.bandY.reset(322.0f);
  intro.fade.reset(0.0f);
  intro.update(0);
  for (int t = 1; t <= 33; ++t) {
    intro.update(t);
    frame(t == 33 ? "level_intro.png" : "", [&] {
      background(1);
      intro.render();
    });
  }
  graphics.reset();
  view.reset();
  I18n::destroy();
  if (written != 6) {
    std::fprintf(stderr, "end screenshot: the device took %d of 6 captures\n", written);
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
  // The last argument 0 keeps a value the caller has already set, so another video driver can
  // still be chosen from outside.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("KESTRUNE_NONINTERACTIVE", "1", 0);
  try {
    return run(argv[1], argv[2]);
  } catch (const KestruneException& e) {
    std::fprintf(stderr, "end screenshot: %s\n", e.message().c_str());
    return 1;
  }
}
