#pragma once

#include <cstdint>
#include <memory>

namespace kestrune {
class WaterMesh;
}

namespace brinzel {

class LevelSign;

struct WaterMeshRelease {
  void operator()(kestrune::WaterMesh* mesh) const;
};
struct LevelSignRelease {
  void operator()(LevelSign* sign) const;
};

// What must outlive a screen, shared by all of them through IGame::progress.
struct GameProgress {
  int score = 0;
  int lives = 3;
  std::uint8_t ended = 0;
  std::uint8_t won = 0;
  int level = 0;  // 1 to 5 while playing, 0 before the first
  int bestChain = 0;
  int defenseBonus = 0;
  int seed = 0;  // from the game data's "randomseed"; +1 per completed level
  int timeLeft = 4500;  // ticks of the one clock for the whole game (2:30)
  int powerUpsSpawned = 0;
  // Handed from the intermission map to the next level.
  std::unique_ptr<kestrune::WaterMesh, WaterMeshRelease> transitionMesh;
  std::unique_ptr<LevelSign, LevelSignRelease> levelSign;
};

}  // namespace brinzel
