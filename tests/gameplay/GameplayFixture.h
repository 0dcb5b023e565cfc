/*
 * Builds one level with fixed seeds and gives tests short ways to add, step and repaint eels.
 */
#pragma once

#include <memory>

#include "Fakes.h"
#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/Eel.h"
#include "gameplay/EelManager.h"
#include "gameplay/LevelObjects.h"
#include "gameplay/ShotManager.h"

namespace brinzel::test {

// A level's objects wired as in a level, on an empty 23 x 19 field, eels
// stepping every tick.
struct GameplayFixture {
  // Declared before level, which takes their addresses, so they are built first and destroyed
  // last.
  RecordingSounds sounds;
  CountingEffects effects;
  LevelObjects level{{.density = 6, .stepInterval = 1, .lives = 3, .bonusSeed = 11, .fieldSeed = 22, .eelSeed = 33},
                     {&sounds, nullptr, &effects},
                     nullptr};
  BonusManager& bonuses = *level.bonuses();
  BubbleField& field = *level.field();
  EelManager& eels = *level.eels();
  ShotManager& shots = *level.shots();

  GameplayFixture() { emptyField(field); }

  // The manager takes ownership and the returned pointer only observes. The head starts one row
  // above the given row.
  Eel* add(int col, int row, EelDirection dir, int count, std::uint32_t seed = 1) {
    return eels.adopt(std::make_unique<Eel>(&eels, col, row, dir, 3, count, seed));
  }
  void tick() {
    eels.checkHits();
    eels.update();
  }
  // The list must not be longer than the eel; a shorter one leaves the remaining segments as they
  // were.
  void colour(Eel* e, std::initializer_list<std::uint32_t> colours) {
    std::size_t i = 0;
    for (std::uint32_t c : colours) e->segments()[i++]->colour = c;
  }
};

}  // namespace brinzel::test
