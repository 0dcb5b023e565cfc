#pragma once

#include "render/Particle.h"

namespace kestrune {

// The burst of a spike shot, animated in place (front layer).
class SpikeExplosionParticle : public Particle {
public:
  SpikeExplosionParticle(float x, float y, FrameSet* picture) : Particle(x, y, picture) {}
  bool update() override;
  void draw() override;

  int age = 0;
};

}  // namespace kestrune
