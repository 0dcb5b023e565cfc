// One pass of a busy level as the game runs it: a tick of the in-game screen
// and the frame drawn after it, on the recording device with the generated
// game pack (the rules, the layers and the batching, without a GPU).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "gameplay/EelManager.h"
#include "kestrune/platform/Api.h"
#include "support/RecordingDevice.h"
#include "render/Graphics2D.h"
#include "resources/Parcel.h"
#include "screens/LevelArt.h"
#include "screens/StateGame.h"
#include "screens/IGame.h"

namespace {

std::string gamePack() { return platform::executableDirectory() + "/../site/games/brinzel/brinzel_game.zip"; }

class BenchGame : public kestrune::IGame {
public:
  brinzel::GameProgress* progress() override { return &gameProgress; }
  void quitGame() override {}
  void loadMainResources() override {}
  kestrune::SoundManager* soundManager() override { return nullptr; }
  brinzel::LevelArt* levelArt() override { return &art; }
  kestrune::Viewport* viewport() override { return nullptr; }
  kestrune::Graphics2D* graphics() override { return graphics2D.get(); }
  void enterFullScreen() override {}
  bool isFullScreen() override { return false; }
  void leaveFullScreen() override {}
  kestrune::ServerAccess* serverAccess() override { return nullptr; }
  kestrune::ParcelMap& parcels() override { return parcelMap; }
  int nextState() override { return 2; }
  void gameOver() override {}
  void sendHostEvent(const char*, const std::string&) override {}

  platform::RecordingDevice device;
  std::unique_ptr<kestrune::Graphics2D> graphics2D;
  brinzel::LevelArt art;
  kestrune::ParcelMap parcelMap;
};

void GameTickAndFrame(benchmark::State& state) {
  if (!std::filesystem::exists(gamePack())) {
    state.SkipWithError("game pack not built");
    return;
  }
  BenchGame game;
  // The argument: the largest texture side, which sets the atlas pages (the
  // GL device here reports 8192; 2048 is the D3D-era card the game was made for).
  game.device.caps().maxTextureWidth = static_cast<platform::DWORD>(state.range(0));
  game.device.caps().maxTextureHeight = static_cast<platform::DWORD>(state.range(0));
  game.graphics2D = std::make_unique<kestrune::Graphics2D>(game.device);
  game.parcelMap["main"] = std::make_unique<kestrune::Parcel>(gamePack());
  game.graphics2D->setParcel(game.parcelMap["main"].get());
  game.art.load(*game.graphics2D);
  game.gameProgress.level = 4;  // level 5: four long eels, the densest field
  game.gameProgress.timeLeft = 1000000;
  brinzel::StateGame screen(&game);
  screen.enter();
  int t = 0;
  auto pass = [&] {
    screen.setPointer(40 + (t * 7) % 660, 520);
    if (t % 7 < 3) screen.buttonDown(0);
    else screen.buttonUp(0);
    screen.tick(++t);
    screen.render(t, 0.5f);
    game.graphics2D->flush();
  };
  for (int i = 0; i < 150; ++i) pass();  // the eels are in
  game.graphics2D->resetStatistics();
  double deviceDraws = 0;
  double eelsDrawn = 0;
  int mostDraws = 0;
  for (auto _ : state) {
    game.device.clearRecord();
    pass();
    // Counted where the calls reach the device, eel ribbons included.
    const int draws = game.device.countOf("drawPrimitive") + game.device.countOf("drawIndexedPrimitive");
    deviceDraws += draws;
    eelsDrawn += screen.eels() ? screen.eels()->eelCount() : 0;
    // BRINZEL_PRINT_DRAWS=N lists the draws of the first frame with more than N.
    if (const char* print = std::getenv("BRINZEL_PRINT_DRAWS"); print != nullptr && draws > std::atoi(print)) {
      for (const auto& d : game.device.draws())
        std::printf("%s tex %d prims %u blend %d/%lu filter %lu\n", d.indexed ? "idx" : "arr", d.textureId,
                    d.primitiveCount, d.alphaBlend ? 1 : 0, static_cast<unsigned long>(d.destBlend),
                    static_cast<unsigned long>(d.magFilter));
      std::printf("----\n");
      std::exit(0);
    }
    mostDraws = std::max(mostDraws, draws);
    if (screen.isFinished()) {
      state.PauseTiming();
      screen.leave();
      game.gameProgress.level = 4;
      screen.enter();
      state.ResumeTiming();
    }
  }
  state.counters["quads/frame"] = benchmark::Counter(game.graphics2D->quadCount(), benchmark::Counter::kAvgIterations);
  state.counters["draw_calls/frame"] = benchmark::Counter(deviceDraws, benchmark::Counter::kAvgIterations);
  state.counters["draw_calls_max"] = mostDraws;
  state.counters["eels/frame"] = benchmark::Counter(eelsDrawn, benchmark::Counter::kAvgIterations);
  screen.leave();
}
// A fixed number of passes, so that the averages cover the same frames in every run.
BENCHMARK(GameTickAndFrame)->Arg(2048)->Arg(8192)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
