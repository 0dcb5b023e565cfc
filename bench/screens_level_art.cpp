// The title screen's preparation: every in-game picture and font of the game
// pack created and loaded into the atlas, on the recording device (the
// decoding, glyph rendering and packing, without a GPU). The pack is the one
// the build generates, found beside the executable.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kestrune/platform/Api.h"
#include "support/RecordingDevice.h"
#include "render/Graphics2D.h"
#include "resources/Parcel.h"
#include "screens/LevelArt.h"

namespace {

std::string gamePack() { return platform::executableDirectory() + "/../site/games/brinzel/brinzel_game.zip"; }

void LevelArtLoad(benchmark::State& state) {
  if (!std::filesystem::exists(gamePack())) {
    state.SkipWithError("game pack not built");
    return;
  }
  kestrune::Parcel pack(gamePack());
  for (auto _ : state) {
    auto device = std::make_unique<platform::RecordingDevice>();
    device->caps().maxTextureWidth = 2048;
    device->caps().maxTextureHeight = 2048;
    auto graphics = std::make_unique<kestrune::Graphics2D>(*device);
    graphics->setParcel(&pack);
    auto art = std::make_unique<brinzel::LevelArt>();
    art->load(*graphics);
    benchmark::DoNotOptimize(art->timeUp);
    state.PauseTiming();  // releasing the atlas is not part of the preparation
    art.reset();
    graphics.reset();
    device.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(LevelArtLoad)->Unit(benchmark::kMillisecond);

}  // namespace
