/*
 * Adds a cluster of puffs to the back layer per burst, with size scaling their number, spread and
 * scale.
 */
#include "gameplay/draw/particles/ExplosionEmitter.h"

#include <memory>

#include "gameplay/draw/particles/ExplosionParticle.h"
#include "render/ParticleSystem.h"

namespace brinzel {

using kestrune::particleRandom;
using kestrune::ParticleSystem;

bool ExplosionEmitter::update(int) {
  if (countdownBurst(4)) {
    if (!picture) picture = system->picture("explosion");
    // Truncated: size 0.5 gives 6 puffs, and a size below 1/12 gives none.
    const int n = static_cast<int>(size * 12.0f);
    for (int i = 0; i < n; ++i) {
      // With size 2, a draw of 0.75 lands 30 pixels right of the centre.
      const float px = x + size * (60.0f * particleRandom() - 30.0f);
      const float py = y + size * (60.0f * particleRandom() - 30.0f);
      system->addParticle(std::make_unique<ExplosionParticle>(px, py, size, picture), ParticleSystem::Back);
    }
  }
  return stillAlive();
}

}  // namespace brinzel
