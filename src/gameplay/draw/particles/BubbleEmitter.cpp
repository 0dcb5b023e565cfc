#include "gameplay/draw/particles/BubbleEmitter.h"

#include <cstdlib>
#include <memory>

#include "render/ParticleSystem.h"

namespace brinzel {

using kestrune::particleRandom;
using kestrune::ParticleSystem;

const BubbleEmitter::Pattern BubbleEmitter::bubbles{7, 1, 9, 8, 1.0f, 1.0f, 10, &BubbleParticle::bubble};
const BubbleEmitter::Pattern BubbleEmitter::foam{2, 10, 5, 2, 2.0f, 3.0f, 12, &BubbleParticle::foam};

bool BubbleEmitter::update(int) {
  if (countdownBurst(pattern->burstReset)) {
    if (!picture) picture = system->picture("bubble");
    for (int i = 0; i < pattern->perBurst; ++i) {
      const float px = x + static_cast<float>(std::rand() % pattern->spread + pattern->offset);
      const float py = y + static_cast<float>(std::rand() % pattern->spread + pattern->offset);
      const float vx = (pattern->speedSpan * particleRandom() - 1.0f) * pattern->speed;
      const float vy = (pattern->speedSpan * particleRandom() - 1.0f) * pattern->speed;
      system->addParticle(
          std::make_unique<BubbleParticle>(*pattern->look, px, py, vx, vy, 0.33f, pattern->life, picture),
          ParticleSystem::Back);
    }
  }
  return stillAlive();
}

}  // namespace brinzel
