#pragma once

#include <memory>

#include "gameplay/GameTally.h"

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

// What must outlive a screen, shared by all of them through IGame::progress:
// the game's tally and what the intermission hands to the next level.
struct GameProgress : GameTally {
  // Handed from the intermission map to the next level.
  std::unique_ptr<kestrune::WaterMesh, WaterMeshRelease> transitionMesh;
  std::unique_ptr<LevelSign, LevelSignRelease> levelSign;
};

}  // namespace brinzel
