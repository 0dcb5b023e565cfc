#pragma once

#include "render/Particle.h"

namespace brinzel {

// The burst of a spike shot, animated in place (front layer).
class SpikeExplosionParticle : public kestrune::Particle {
public:
  SpikeExplosionParticle(float x, float y, kestrune::FrameSet* picture) : Particle(x, y, picture) {}
  bool update() override;
  void draw() override;

  int age = 0;
};

}  // namespace brinzel
