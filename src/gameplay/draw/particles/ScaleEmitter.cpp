/*
 * Each burst throws sixteen tinted scales and eight untinted sparkles into the front layer,
 * scattered around the emitter's point.
 */
#include "gameplay/draw/particles/ScaleEmitter.h"

#include <cstdlib>
#include <memory>

#include "render/ParticleSystem.h"
#include "gameplay/draw/particles/ScaleParticle.h"
#include "gameplay/draw/particles/StarParticle.h"

namespace brinzel {

using kestrune::particleRandom;
using kestrune::ParticleSystem;

bool ScaleEmitter::update(int) {
  if (countdownBurst(2)) {
    // Both pictures are fetched together on the first burst, so the check on picture serves for
    // sparkle too.
    if (!picture) {
      picture = system->picture("scale");
      sparkle = system->picture("sparkle");
    }
    for (int i = 0; i < 16; ++i) {
      // The offset is a whole number from -8 to 8.
      float px = x + static_cast<float>(std::rand() % 17 - 8);
      float py = y + static_cast<float>(std::rand() % 17 - 8);
      float vx = 10.0f * particleRandom() - 5.0f;
      float vy = 10.0f * particleRandom() - 5.0f;
      system->addParticle(std::make_unique<ScaleParticle>(px, py, vx, vy, colour, picture), ParticleSystem::Front);
      // Every second scale brings a sparkle with its own position and a wider speed range: a draw
      // of 0.75 gives 4, against 2.5 for a scale.
      if (i % 2 == 0) {
        px = x + static_cast<float>(std::rand() % 17 - 8);
        py = y + static_cast<float>(std::rand() % 17 - 8);
        vx = 16.0f * particleRandom() - 8.0f;
        vy = 16.0f * particleRandom() - 8.0f;
        system->addParticle(std::make_unique<StarParticle>(px, py, vx, vy, sparkle), ParticleSystem::Front);
      }
    }
  }
  return stillAlive();
}

}  // namespace brinzel
