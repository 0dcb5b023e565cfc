// Loading the game pack into the level art on the GL device (read, decode,
// cut, pack, upload) against the bare single-threaded decode of the same
// pictures, in one process and one iteration each, so the ratio is taken
// under the same load. "ratio" is ours over the bare decode.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "kestrune/platform/Api.h"
#include "kestrune/platform/Device.h"
#include "kestrune/platform/Picture.h"
#include "render/Graphics2D.h"
#include "resources/Parcel.h"
#include "screens/LevelArt.h"

namespace {

// Built from the executable's folder, so the working directory does not matter.
std::string gamePack() { return platform::executableDirectory() + "/../site/games/brinzel/brinzel_game.zip"; }

// The match is case-sensitive: "a.png" passes, "a.PNG" does not.
bool isPicture(const std::string& name) {
  auto ends = [&](const char* tail) {
    const std::string t(tail);
    // The length test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix.
    return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
  };
  return ends(".jpg") || ends(".png");
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The benchmark's own time covers both loads together; the split between them comes from msSince
// and is reported through the counters.
void PackLoadAgainstBareDecode(benchmark::State& state) {
  if (!std::filesystem::exists(gamePack())) {
    state.SkipWithError("game pack not built");
    return;
  }
  // The final 0 keeps a driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  // SDL applies GL attributes when the window and context are created, so this must come before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("pack", 0, 0, 736, 584, SDL_WINDOW_OPENGL);
  platform::D3DPRESENT_PARAMETERS params;
  params.backBufferWidth = 736;
  params.backBufferHeight = 584;
  // A failed window gives a null device too, so both failures end in the same branch and share the
  // cleanup below.
  std::unique_ptr<platform::Device> device = window ? platform::createGlDevice(window, params) : nullptr;
  if (!device) {
    state.SkipWithError("no GL 3.3 context");
  } else {
    // Opened once outside the loop, so neither side is charged for opening the pack.
    kestrune::Parcel parcel(gamePack());
    double oursMs = 0;
    double bareMs = 0;
    int pictures = 0;
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      {
        kestrune::Graphics2D graphics(*device);
        graphics.setParcel(&parcel);
        brinzel::LevelArt art;
        art.load(graphics);
        benchmark::DoNotOptimize(art.gameplayArt());
      }
      // Read after the block has closed, so our time also includes destroying the art and then the
      // graphics.
      oursMs += msSince(start);

      start = std::chrono::steady_clock::now();
      // Reset in each iteration, so the counter shows the pictures of one pass and not a sum.
      pictures = 0;
      for (const auto& [name, info] : parcel.entries()) {
        if (!isPicture(name)) continue;
        // The read is inside the timed part because our load reads the pack as well.
        const auto bytes = parcel.read(name);
        const platform::DecodedPicture decoded =
            platform::decodePicture(bytes.data(), static_cast<std::size_t>(bytes.size()), platform::D3DFMT_A8R8G8B8);
        benchmark::DoNotOptimize(decoded.pixels.data());
        ++pictures;
      }
      bareMs += msSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["bare_decode_ms"] = bareMs / n;
    // Totals are enough here since the iteration count cancels out: 300 ms over 200 ms gives 1.5.
    // Without any measured decode time the ratio is 0.
    state.counters["ratio"] = bareMs > 0 ? oursMs / bareMs : 0;
    state.counters["pictures"] = pictures;
  }
  // The device goes before the window it was created on, also when setup failed.
  device.reset();
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(PackLoadAgainstBareDecode)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
