// Ticks per second of a busy level without drawing: four eels of 20
// segments, 20 shots and 10 bonuses kept on the field.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/EelManager.h"
#include "gameplay/EffectSink.h"
#include "gameplay/LevelObjects.h"
#include "gameplay/ShotManager.h"
#include "gameplay/SoundPlayer.h"
#include "gameplay/Submarine.h"

namespace {

using namespace brinzel;

// Swallows every sound call, so a measured tick holds no audio work.
struct NoSounds : SoundPlayer {
  void play(const std::string&, float, float) override {}
};

struct NoEffects : EffectSink {
  void scales(float, float, std::uint32_t, int) override {}
  void bubbles(float, float, int) override {}
  void foam(float, float, int) override {}
  void explosion(float, float, int, float) override {}
  void bone(float, float, float, float, int) override {}
  void trail(float, float, float) override {}
  void star(float, float, float, float) override {}
  void spikeExplosion(float, float) override {}
};

// Declares the sinks before level, which takes their addresses. Members are built in this order
// and destroyed in reverse, so both sinks outlive the level that points to them.
struct BusyLevel {
  NoSounds sounds;
  NoEffects effects;
  LevelObjects level{{.density = 10, .stepInterval = 4, .lives = 3, .bonusSeed = 101, .fieldSeed = 202, .eelSeed = 303},
                     {&sounds, nullptr, &effects},
                     nullptr};
  int tick = 0;

  // Tops the field up and removes nothing. step calls it first, so every tick starts with a full
  // load whatever was lost in the tick before.
  void keepBusy() {
    EelManager& eels = *level.eels();
    ShotManager& shots = *level.shots();
    BonusManager& bonuses = *level.bonuses();
    // Both limits must be met, so more than four eels can appear when the living ones have lost
    // segments: four eels with 50 segments in all still get a fifth.
    while (eels.eelCount() < 4 || eels.totalSegments() < 60) {
      const int before = eels.eelCount();
      eels.spawnEel(3, 20, 0);
      // A spawn that adds no eel would leave the condition unchanged and the loop endless.
      if (eels.eelCount() == before) break;
    }
    int n = static_cast<int>(shots.shotList().size());
    // The remainder is 0 to 659, so x stays within 40 to 699. At tick 2, shot 3 gets 40 + (74 +
    // 213) % 660 = 327. Indexes divisible by four are heavy.
    for (int i = n; i < 20; ++i) shots.fire(40 + (tick * 37 + i * 71) % 660, 520, i % 4 == 0 ? "heavy" : "normal");
    int b = static_cast<int>(bonuses.bonusList().size());
    for (int i = b; i < 10; ++i) bonuses.spawnSeashell(i % 5, 60 + i * 60, 100);
  }

  void step() {
    keepBusy();
    EelManager& eels = *level.eels();
    ShotManager& shots = *level.shots();
    Submarine& submarine = *level.submarine();
    ++tick;
    shots.update(tick, eels.baseInterval);
    level.field()->animate();
    // The target x sweeps from 268 (tick % 200 is 0) to 467 (it is 199), then jumps back.
    submarine.control(368 + (tick % 200) - 100, 520, tick % 9 == 0, false);
    submarine.update(tick);
    eels.checkHits();
    shots.checkCells();
    eels.update();
    // Cleared every tick so that points do not build up over a long run.
    eels.points = 0;
    level.bonuses()->update(tick);
    if (!submarine.respawning) eels.ramsSubmarine(submarine);
  }
};

void BM_BusyLevelTick(benchmark::State& state) {
  auto level = std::make_unique<BusyLevel>();
  for (int i = 0; i < 120; ++i) level->step();  // let the eels enter the field
  for (auto _ : state) {
    level->step();
    benchmark::DoNotOptimize(level->level.eels()->points);
  }
  state.SetItemsProcessed(state.iterations());
  // kIsRate divides the iterations by the measured time; one iteration is one tick.
  state.counters["ticks_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusyLevelTick);

}  // namespace
