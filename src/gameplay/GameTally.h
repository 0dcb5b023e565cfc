#pragma once

#include <cstdint>

namespace brinzel {

// What a game carries from one level to the next and what the levels decide:
// the rules read and write it, the screens show it.
struct GameTally {
  int score = 0;
  int lives = 3;
  std::uint8_t ended = 0;
  std::uint8_t won = 0;
  int level = 0;  // 1 to 5 while playing, 0 before the first
  int bestChain = 0;
  int defenseBonus = 0;
  int seed = 0;         // from the game data's "randomseed"; +1 per completed level
  int timeLeft = 4500;  // ticks of the one clock for the whole game (2:30)
  int powerUpsSpawned = 0;
};

}  // namespace brinzel
