// Cost of the sound library's per-tick update with a number of playbacks
// running (the game thread pays it 30 times a second), and of decoding a
// sound when the table loads.
#include <benchmark/benchmark.h>

#include "ToneOgg.h"
#include "kestrune/platform/Api.h"
#include "kestrune/KsndApi.h"

namespace {

// The built library, bound by name as the game does.
struct Library {
  // The pointers below lead into this library, so it has to stay open for as long as they are
  // called.
  platform::SharedLibrary shared;
  // decltype takes each signature from the header, so a changed declaration changes the pointer
  // type with it. All pointers stay null until the constructor binds them.
  decltype(BASS_Init)* init = nullptr;
  decltype(BASS_Free)* free = nullptr;
  decltype(BASS_SetConfig)* setConfig = nullptr;
  decltype(BASS_Update)* update = nullptr;
  decltype(BASS_SampleLoad)* load = nullptr;
  decltype(BASS_SampleFree)* sampleFree = nullptr;
  decltype(BASS_SampleGetChannel)* channel = nullptr;
  decltype(BASS_ChannelPlay)* play = nullptr;
  decltype(KSND_GetMixed)* mixed = nullptr;

  Library() {
    // A failed open leaves every pointer null, which ready then reports.
    if (!shared.open(platform::executableDirectory() + "/libksnd.so")) return;
    // The lookup is by plain string, so the library must export these names unmangled.
    init = reinterpret_cast<decltype(init)>(shared.symbol("BASS_Init"));
    free = reinterpret_cast<decltype(free)>(shared.symbol("BASS_Free"));
    setConfig = reinterpret_cast<decltype(setConfig)>(shared.symbol("BASS_SetConfig"));
    update = reinterpret_cast<decltype(update)>(shared.symbol("BASS_Update"));
    load = reinterpret_cast<decltype(load)>(shared.symbol("BASS_SampleLoad"));
    sampleFree = reinterpret_cast<decltype(sampleFree)>(shared.symbol("BASS_SampleFree"));
    channel = reinterpret_cast<decltype(channel)>(shared.symbol("BASS_SampleGetChannel"));
    play = reinterpret_cast<decltype(play)>(shared.symbol("BASS_ChannelPlay"));
    mixed = reinterpret_cast<decltype(mixed)>(shared.symbol("KSND_GetMixed"));
  }
  // The constructor binds mixed last, so it is still null when the library did not open.
  bool ready() const { return mixed != nullptr; }
};

void updateWithPlaybacks(benchmark::State& state) {
  Library lib;
  if (!lib.ready()) {
    state.SkipWithError("libksnd.so not found beside the benchmark");
    return;
  }
  lib.init(ksnd::silentDevice, 44100, 0, nullptr, nullptr);
  // Period 0 switches automatic updating off, leaving the mixing to the explicit update calls in
  // the loop.
  lib.setConfig(ksnd::optionUpdatePeriod, 0);
  auto ogg = testsupport::encodeTone(2.0, 44100, 2);
  // Looping keeps the two-second tone running however long the benchmark takes. The limit of 64
  // playbacks leaves room for the largest argument, 32.
  auto sample = lib.load(1, ogg.data(), 0, static_cast<std::uint32_t>(ogg.size()), 64, ksnd::sampleLoop);
  // Asks for a new channel each time, so the playbacks add up instead of restarting one. Argument
  // 0 starts none and gives the bare cost of an update.
  for (int i = 0; i < state.range(0); ++i) lib.play(lib.channel(sample, 1), 0);
  // Room for 44100 stereo frames, 88200 values, or one second of sound.
  std::vector<std::int16_t> drain(2 * 44100);
  for (auto _ : state) {
    lib.update();
    // Fetching the mix is part of the timed work.
    benchmark::DoNotOptimize(lib.mixed(drain.data(), 44100));
  }
  lib.free();
}
BENCHMARK(updateWithPlaybacks)->Arg(0)->Arg(1)->Arg(8)->Arg(32);

void decodeOneSecond(benchmark::State& state) {
  Library lib;
  if (!lib.ready()) {
    state.SkipWithError("libksnd.so not found beside the benchmark");
    return;
  }
  lib.init(ksnd::silentDevice, 44100, 0, nullptr, nullptr);
  // Encoded once outside the loop, so only decoding is measured.
  auto ogg = testsupport::encodeTone(1.0, 44100, 2);
  for (auto _ : state) {
    auto sample = lib.load(1, ogg.data(), 0, static_cast<std::uint32_t>(ogg.size()), 8, 0);
    // Freed in every pass so that samples do not pile up; the time therefore covers load and free
    // together.
    lib.sampleFree(sample);
  }
  lib.free();
}
BENCHMARK(decodeOneSecond);

}  // namespace
