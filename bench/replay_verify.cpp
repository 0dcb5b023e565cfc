// Verifying a whole recorded game, as a game server runs brinzel-replay:
// reading the host's event log and replaying every level. The game is the
// golden deep dive (four levels, about 5600 ticks). Must stay under 50 ms.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "replay/GameReplay.h"
#include "replay/PlayLogReader.h"

namespace {

using namespace brinzel::replay;

std::string recordedLog() {
  std::ifstream in(BRINZEL_REPLAYS_DIR "/deep_dive.jsonl", std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void BM_VerifyWholeGame(benchmark::State& state) {
  const std::string log = recordedLog();
  long long ticks = 0;
  for (auto _ : state) {
    PlayLogReader reader;
    RecordedGame game;
    if (!reader.read(log, game)) {
      state.SkipWithError("the recorded game cannot be read");
      return;
    }
    const ReplayResult result = GameReplay::run(game, *game.seed);
    if (!result.matches()) {
      state.SkipWithError("the recorded game does not verify");
      return;
    }
    ticks = static_cast<long long>(game.samples.size());
    benchmark::DoNotOptimize(result.finalScore);
  }
  state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_VerifyWholeGame)->Unit(benchmark::kMillisecond);

}  // namespace
