#pragma once

#include "render/Particle.h"

namespace kestrune {

// One puff of an explosion, animated in place (back layer).
class ExplosionParticle : public Particle {
public:
  ExplosionParticle(float x, float y, float size, FrameSet* picture);
  bool update() override;
  void draw() override;

  float rotation, scale, alpha;
  int age = 0;
};

}  // namespace kestrune
