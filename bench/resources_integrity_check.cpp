// What the integrity check adds to a start on a filled cache: both real packs
// hashed against their records (what every start does per cached file),
// beside the start's own preparation of the game pack's art (decoding,
// glyphs, atlas packing on the recording device), which is only part of a
// start. The packs are the ones the build generates, found beside the
// executable.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kestrune/platform/Api.h"
#include "support/RecordingDevice.h"
#include "render/Graphics2D.h"
#include "resources/IntegrityRecord.h"
#include "resources/Parcel.h"
#include "screens/LevelArt.h"

namespace fs = std::filesystem;

namespace {

std::string site() { return platform::executableDirectory() + "/../site/games/brinzel/"; }

// A cache folder holding both packs with their records, as after a start.
struct FilledCache {
  fs::path folder = fs::temp_directory_path() / ("bench-cache-" + std::to_string(::getpid()));
  std::vector<std::string> files;
  FilledCache() {
    fs::create_directories(folder);
    for (const char* name : {"brinzel_title.zip", "brinzel_game.zip"}) {
      fs::path copy = folder / name;
      fs::copy_file(site() + name, copy, fs::copy_options::overwrite_existing);
      kestrune::IntegrityRecord record;
      kestrune::IntegrityRecord::measure(copy.string(), record);
      record.save(copy.string());
      files.push_back(copy.string());
    }
  }
  ~FilledCache() { fs::remove_all(folder); }
};

void IntegrityCheckBothPacks(benchmark::State& state) {
  if (!fs::exists(site() + "brinzel_game.zip")) {
    state.SkipWithError("packs not built");
    return;
  }
  FilledCache cache;
  std::int64_t bytes = 0;
  for (const std::string& file : cache.files) bytes += static_cast<std::int64_t>(fs::file_size(file));
  for (auto _ : state) {
    for (const std::string& file : cache.files) {
      bool good = kestrune::IntegrityRecord::matches(file);
      benchmark::DoNotOptimize(good);
      if (!good) state.SkipWithError("record does not match");
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(IntegrityCheckBothPacks)->Unit(benchmark::kMillisecond);

void StartPreparationOfTheGamePack(benchmark::State& state) {
  if (!fs::exists(site() + "brinzel_game.zip")) {
    state.SkipWithError("packs not built");
    return;
  }
  kestrune::Parcel pack(site() + "brinzel_game.zip");
  for (auto _ : state) {
    auto device = std::make_unique<platform::RecordingDevice>();
    device->caps().maxTextureWidth = 2048;
    device->caps().maxTextureHeight = 2048;
    auto graphics = std::make_unique<kestrune::Graphics2D>(*device);
    graphics->setParcel(&pack);
    auto art = std::make_unique<brinzel::LevelArt>();
    art->load(*graphics);
    benchmark::DoNotOptimize(art->timeUp);
    state.PauseTiming();
    art.reset();
    graphics.reset();
    device.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(StartPreparationOfTheGamePack)->Unit(benchmark::kMillisecond);

}  // namespace
