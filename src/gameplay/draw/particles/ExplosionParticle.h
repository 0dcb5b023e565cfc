#pragma once

#include "render/Particle.h"

namespace brinzel {

// One puff of an explosion, animated in place (back layer).
class ExplosionParticle : public kestrune::Particle {
public:
  ExplosionParticle(float x, float y, float size, kestrune::FrameSet* picture);
  bool update() override;
  void draw() override;

  float rotation, scale, alpha;
  int age = 0;
};

}  // namespace brinzel
