// Loading the game pack into the level art on the GL device (read, decode,
// cut, pack, upload) against the bare decode of the same pictures on one
// thread and on four (the load's own number of decoding workers), in one
// process and one iteration each, so the ratios are taken under the same
// load. "ratio" is ours over the one-thread decode, "ratio_4_threads" ours
// over the four-thread one. AtlasDigest
// loads the same art on the recording device and names the atlas it made
// (every bitmap's quad and page, every page's pixels) by one MD5: a change
// to the load must leave it as it was.
//
// Both loads run with the allocator settings the game's host makes
// (host/MallocSettings: every block of 1 MiB or more mapped afresh), as the
// game loads its pack. BRINZEL_GLIBC_MALLOC=1 keeps glibc's own, whose
// threshold rises as large blocks are freed: the driver's pages and the
// decoded pictures of one pass then come out of memory the pass before
// freed, which the game's single load never sees.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "host/MallocSettings.h"
#include "kestrune/platform/Api.h"
#include "kestrune/platform/Device.h"
#include "kestrune/platform/Picture.h"
#include "support/RecordingDevice.h"
#include "render/Graphics2D.h"
#include "render/MD5Digest.h"
#include "render/Quad.h"
#include "render/TextureRepository.h"
#include "resources/Parcel.h"
#include "screens/LevelArt.h"

namespace {

const bool hostAllocator = [] {
  if (std::getenv("BRINZEL_GLIBC_MALLOC")) return false;
  return brinzel::host::MallocSettings::apply();
}();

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

void PackLoadAgainstBareDecode(benchmark::State& state) {
  if (!std::filesystem::exists(gamePack())) {
    state.SkipWithError("game pack not built");
    return;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("pack", 0, 0, 736, 584, SDL_WINDOW_OPENGL);
  platform::D3DPRESENT_PARAMETERS params;
  params.backBufferWidth = 736;
  params.backBufferHeight = 584;
  std::unique_ptr<platform::Device> device = window ? platform::createGlDevice(window, params) : nullptr;
  if (!device) {
    state.SkipWithError("no GL 3.3 context");
  } else {
    kestrune::Parcel parcel(gamePack());
    double oursMs = 0;
    double bareMs = 0;
    double bare4Ms = 0;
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
      oursMs += msSince(start);

      start = std::chrono::steady_clock::now();
      pictures = 0;
      for (const auto& [name, info] : parcel.entries()) {
        if (!isPicture(name)) continue;
        const auto bytes = parcel.read(name);
        const platform::DecodedPicture decoded =
            platform::decodePicture(bytes.data(), static_cast<std::size_t>(bytes.size()), platform::D3DFMT_A8R8G8B8);
        benchmark::DoNotOptimize(decoded.pixels.data());
        ++pictures;
      }
      bareMs += msSince(start);

      // The same pictures on four threads, each reading and decoding the
      // next one not taken yet.
      std::vector<std::string> names;
      for (const auto& [name, info] : parcel.entries())
        if (isPicture(name)) names.push_back(name);
      start = std::chrono::steady_clock::now();
      std::atomic<std::size_t> next{0};
      std::vector<std::thread> workers;
      for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
          for (std::size_t i = next++; i < names.size(); i = next++) {
            const auto bytes = parcel.read(names[i]);
            const platform::DecodedPicture decoded = platform::decodePicture(
                bytes.data(), static_cast<std::size_t>(bytes.size()), platform::D3DFMT_A8R8G8B8);
            benchmark::DoNotOptimize(decoded.pixels.data());
          }
        });
      for (std::thread& worker : workers) worker.join();
      bare4Ms += msSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["bare_decode_ms"] = bareMs / n;
    state.counters["ratio"] = bareMs > 0 ? oursMs / bareMs : 0;
    state.counters["bare_decode_4_threads_ms"] = bare4Ms / n;
    state.counters["ratio_4_threads"] = bare4Ms > 0 ? oursMs / bare4Ms : 0;
    state.counters["pictures"] = pictures;
    state.SetLabel(hostAllocator ? "host allocator" : "glibc allocator");
  }
  device.reset();
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(PackLoadAgainstBareDecode)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The argument: the largest texture side the device reports.
void AtlasDigest(benchmark::State& state) {
  if (!std::filesystem::exists(gamePack())) {
    state.SkipWithError("game pack not built");
    return;
  }
  std::string digest;
  for (auto _ : state) {
    platform::RecordingDevice device;
    device.caps().maxTextureWidth = static_cast<platform::DWORD>(state.range(0));
    device.caps().maxTextureHeight = static_cast<platform::DWORD>(state.range(0));
    kestrune::Parcel parcel(gamePack());
    kestrune::Graphics2D graphics(device);
    graphics.setParcel(&parcel);
    brinzel::LevelArt art;
    art.load(graphics);
    kestrune::TextureRepository& atlas = graphics.repository();
    std::vector<unsigned char> record;
    auto append = [&record](const void* data, std::size_t n) {
      const auto* bytes = static_cast<const unsigned char*>(data);
      record.insert(record.end(), bytes, bytes + n);
    };
    // Pages by the order the device made them, numbered from 0: the
    // device's own ids count every surface a load makes on the way.
    std::map<int, platform::Texture*> byDeviceId;
    std::vector<const kestrune::Quad*> quads(static_cast<std::size_t>(atlas.lastBitmapId()) + 1, nullptr);
    for (int id = 1; id <= atlas.lastBitmapId(); ++id) {
      try {
        quads[static_cast<std::size_t>(id)] = &atlas.quadFor(id);
      } catch (...) {
        continue;  // in a group released since
      }
      byDeviceId.emplace(device.resourceId(quads[static_cast<std::size_t>(id)]->texture),
                         quads[static_cast<std::size_t>(id)]->texture);
    }
    std::map<platform::Texture*, int> pageNumber;
    for (const auto& [deviceId, page] : byDeviceId) pageNumber.emplace(page, static_cast<int>(pageNumber.size()));
    int bitmaps = 0;
    for (int id = 1; id <= atlas.lastBitmapId(); ++id) {
      const kestrune::Quad* quad = quads[static_cast<std::size_t>(id)];
      if (!quad) continue;
      ++bitmaps;
      const int page = pageNumber.at(quad->texture);
      append(&id, sizeof id);
      append(&page, sizeof page);
      append(quad->vertices, sizeof quad->vertices);
      append(&quad->alpha, sizeof quad->alpha);
    }
    for (const kestrune::TextureRepository::PageInfo& info : atlas.pages()) append(&info, sizeof info);
    for (const auto& [deviceId, page] : byDeviceId) {
      const std::vector<std::uint8_t> pixels = device.contents(page);
      append(pixels.data(), pixels.size());
    }
    digest = kestrune::MD5Digest::hex(record.data(), record.size());
    // ATLAS_DUMP=prefix writes what went into it, a line a bitmap and a
    // page, to prefix2048 and prefix8192, for a diff when it changed.
    if (const char* dump = std::getenv("ATLAS_DUMP")) {
      FILE* f = std::fopen((std::string(dump) + std::to_string(state.range(0))).c_str(), "w");
      for (int id = 1; id <= atlas.lastBitmapId(); ++id) {
        const kestrune::Quad* quad = quads[static_cast<std::size_t>(id)];
        if (!quad) continue;
        std::fprintf(f, "bitmap %d page %d", id, pageNumber.at(quad->texture));
        for (const auto& v : quad->vertices) std::fprintf(f, " %g,%g,%g,%g", v.x, v.y, v.u, v.v);
        std::fprintf(f, "\n");
      }
      for (const auto& [deviceId, page] : byDeviceId) {
        const std::vector<std::uint8_t> pixels = device.contents(page);
        std::fprintf(f, "page %d %s\n", pageNumber.at(page),
                     kestrune::MD5Digest::hex(pixels.data(), pixels.size()).c_str());
      }
      std::fclose(f);
    }
    state.counters["bitmaps"] = bitmaps;
    state.counters["pages"] = static_cast<double>(byDeviceId.size());
  }
  state.SetLabel(digest);
}
BENCHMARK(AtlasDigest)->Arg(2048)->Arg(8192)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
