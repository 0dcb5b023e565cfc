/*
 * Adds ten specks to the back layer per burst, using the same picture as the bubbles.
 */
#include "gameplay/draw/particles/FoamEmitter.h"

#include <cstdlib>
#include <memory>

#include "gameplay/draw/particles/FoamParticle.h"
#include "render/ParticleSystem.h"

namespace brinzel {

using kestrune::particleRandom;
using kestrune::ParticleSystem;

bool FoamEmitter::update(int) {
  if (countdownBurst(2)) {
    if (!picture) picture = system->picture("bubble");
    for (int i = 0; i < 10; ++i) {
      // Specks start 2 to 6 pixels right of and below the emitter's point.
      const float px = x + static_cast<float>(std::rand() % 5 + 2);
      const float py = y + static_cast<float>(std::rand() % 5 + 2);
      // Centred on zero, so specks fly either way: a draw of 0.75 gives 1.5, one of 0.25 gives
      // -1.5.
      const float vx = (2.0f * particleRandom() - 1.0f) * 3.0f;
      const float vy = (2.0f * particleRandom() - 1.0f) * 3.0f;
      system->addParticle(std::make_unique<FoamParticle>(px, py, vx, vy, 0.33f, 12, picture), ParticleSystem::Back);
    }
  }
  return stillAlive();
}

}  // namespace brinzel
