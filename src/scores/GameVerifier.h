#pragma once

#include <string>

namespace brinzel::scores {

// What replaying one submitted game found.
struct Verdict {
  enum class Kind { Match, Diverges, Unreadable };
  Kind kind = Kind::Unreadable;
  long long score = 0;
  int seed = 0;
  int levels = 0;  // levels played
  int ticks = 0;
  // Diverges: where and why; Unreadable: why (and the line, 0 for the whole).
  int tick = 0;
  int level = 0;
  int line = 0;
  long long recorded = 0;
  long long replayed = 0;
  std::string reason;
};

// Verifies one game's event log with the replay library: the log must hold
// exactly one game with its seed, and every tick's points must be real.
class GameVerifier {
public:
  static Verdict verify(const std::string& log);
};

}  // namespace brinzel::scores
