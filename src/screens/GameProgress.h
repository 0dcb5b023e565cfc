#pragma once

#include <memory>

#include "gameplay/GameTally.h"

namespace kestrune {
class WaterMesh;
}

namespace brinzel {

class LevelSign;

// What must outlive a screen, shared by all of them through IGame::progress:
// the game's tally and what the intermission hands to the next level.
struct GameProgress : GameTally {
  // Out of line: the record only forward-declares the two objects it owns.
  GameProgress();
  ~GameProgress();
  GameProgress(const GameProgress&) = delete;
  GameProgress& operator=(const GameProgress&) = delete;

  // Handed from the intermission map to the next level.
  std::unique_ptr<kestrune::WaterMesh> transitionMesh;
  std::unique_ptr<LevelSign> levelSign;
};

}  // namespace brinzel
