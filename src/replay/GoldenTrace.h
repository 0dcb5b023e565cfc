#pragma once

#include <map>
#include <string>
#include <vector>

#include "gameplay/PlayfieldDigest.h"
#include "replay/RecordedGame.h"

namespace brinzel::replay {

// A recorded game's rule state every `interval` ticks and at the end, and
// its final score: what a golden file keeps, so that a change of the rules
// shows at the first tick it touches.
struct GoldenTrace {
  static constexpr int interval = 100;

  struct Checkpoint {
    int tick = 0;  // of the whole game
    int level = 0;
    PlayfieldDigest digest;
  };

  int seed = 0;
  long long finalScore = 0;
  int levelsPlayed = 0;
  bool won = false;
  std::map<std::string, int> collected;  // bonuses caught, by name
  std::map<std::string, int> fired;      // rises in the live shots, by weapon
  std::vector<Checkpoint> checkpoints;

  static GoldenTrace record(const RecordedGame& game, int seed);
  std::string text() const;
  // False with a reason (and its line) if the text is not what text() writes.
  static bool parse(const std::string& text, GoldenTrace& out, std::string& reason);
  // Empty when both agree, else the first tick that differs and what differs there.
  static std::string firstDifference(const GoldenTrace& expected, const GoldenTrace& actual);
};

}  // namespace brinzel::replay
