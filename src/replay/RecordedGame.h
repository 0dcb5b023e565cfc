#pragma once

#include <optional>
#include <vector>

namespace brinzel::replay {

// One tick of recorded play: the pointer (x raw, y clamped to the bottom
// band, as the recorder saw them), the buttons held (1 left, 2 right) and
// the points the tick gained.
struct PlaySample {
  int x = 0;
  int y = 0;
  int buttons = 0;
  int points = 0;
  bool operator==(const PlaySample&) const = default;
};

// Everything a log says about one game.
struct RecordedGame {
  struct Quit {
    int tick = 0;
    int level = 0;
    long long score = 0;
  };

  std::optional<int> seed;  // from the host's game data line
  std::vector<PlaySample> samples;
  std::optional<Quit> quit;          // the player quit during a level
  std::optional<long long> gameEnd;  // the final score the game reported
};

}  // namespace brinzel::replay
