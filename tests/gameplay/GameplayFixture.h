#pragma once

#include <memory>

#include "Fakes.h"
#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/Eel.h"
#include "gameplay/EelManager.h"
#include "gameplay/ShotManager.h"

namespace brinzel::test {

// An empty 23 x 19 field with its manager and shots, eels stepping every tick.
struct GameplayFixture {
  RecordingSounds sounds;
  CountingEffects effects;
  BonusManager bonuses{&sounds, nullptr, &effects, 0, 11};
  BubbleField field{23, 19, nullptr, &bonuses, 6, 22, nullptr, nullptr};
  // Shots go before the eels, as in a level: a shark unregisters from a live manager.
  EelManager eels{false, &bonuses, nullptr, &sounds, &effects, &field, &shots, 33};
  ShotManager shots{&effects, &field, &sounds, nullptr};

  GameplayFixture() {
    emptyField(field);
    shots.setEels(&eels);
    eels.baseInterval = 1;
  }

  Eel* add(int col, int row, EelDirection dir, int count, std::uint32_t seed = 1) {
    return eels.adopt(std::make_unique<Eel>(&eels, col, row, dir, 3, count, seed));
  }
  void tick() {
    eels.checkHits();
    eels.update();
  }
  void colour(Eel* e, std::initializer_list<std::uint32_t> colours) {
    std::size_t i = 0;
    for (std::uint32_t c : colours) e->segments()[i++]->colour = c;
  }
};

}  // namespace brinzel::test
