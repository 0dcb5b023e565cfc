#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "replay/RecordedGame.h"

namespace brinzel {
class Playfield;
}

namespace brinzel::replay {

// What replaying a recorded game found.
struct ReplayResult {
  struct Level {
    int number = 0;
    int ticks = 0;
    long long recorded = 0;  // points the recording claims for the level
    long long replayed = 0;  // points the rules gave the same input
  };
  struct Divergence {
    int tick = 0;  // of the whole game, 1-based
    int level = 0;
    int levelTick = 0;  // of that level, 1-based
    long long recorded = 0;
    long long replayed = 0;
    std::string reason;
  };

  std::vector<Level> levels;
  std::optional<Divergence> divergence;
  long long recordedTotal = 0;
  long long replayedTotal = 0;
  long long finalScore = 0;  // the game's score when the replay stopped
  bool matches() const { return !divergence; }
};

// Replays a recorded game's input through the level rules, level after
// level, as the in-game screen ticks them, and compares every tick's points.
class GameReplay {
public:
  // Called after every tick with the game-wide tick number (1-based).
  using Observer = std::function<void(int tick, const Playfield& level)>;
  // Called when a level has been built, before its first tick.
  using LevelStart = std::function<void(Playfield& level)>;

  static ReplayResult run(const RecordedGame& game, int seed, const Observer& observer = {},
                          const LevelStart& levelStart = {});
};

}  // namespace brinzel::replay
