/*
 * Adds one small bubble to the back layer per burst, looking its picture up on the first burst and
 * keeping it.
 */
#include "gameplay/draw/particles/BubbleEmitter.h"

#include <cstdlib>
#include <memory>

#include "gameplay/draw/particles/BubbleParticle.h"
#include "render/ParticleSystem.h"

namespace brinzel {

using kestrune::particleRandom;
using kestrune::ParticleSystem;

bool BubbleEmitter::update(int) {
  if (countdownBurst(7)) {
    if (!picture) picture = system->picture("bubble");
    // The offset is 8 to 16 pixels, right of and below the emitter's point.
    const float px = x + static_cast<float>(std::rand() % 9 + 8);
    const float py = y + static_cast<float>(std::rand() % 9 + 8);
    // A draw of 0.25 gives -0.75, a drift to the left.
    const float vx = particleRandom() - 1.0f;
    const float vy = particleRandom() - 1.0f;
    system->addParticle(std::make_unique<BubbleParticle>(px, py, vx, vy, 0.33f, 10, picture), ParticleSystem::Back);
  }
  return stillAlive();
}

}  // namespace brinzel
