/*
 * Scatters a batch of back-layer puffs on each burst tick, sharing one picture that is fetched on
 * the first burst.
 */
#include "render/ExplosionEmitter.h"

#include <memory>

#include "render/ExplosionParticle.h"
#include "render/ParticleSystem.h"

namespace kestrune {

bool ExplosionEmitter::update(int) {
  if (countdownBurst(4)) {
    if (!picture) picture = system->picture("explosion");
    // The cast drops the fraction: size 0.5 gives 6 puffs, and a size below 1/12 gives none.
    const int n = static_cast<int>(size * 12.0f);
    for (int i = 0; i < n; ++i) {
      const float px = x + size * (60.0f * particleRandom() - 30.0f);
      const float py = y + size * (60.0f * particleRandom() - 30.0f);
      system->addParticle(std::make_unique<ExplosionParticle>(px, py, size, picture), ParticleSystem::Back);
    }
  }
  return stillAlive();
}

}  // namespace kestrune
