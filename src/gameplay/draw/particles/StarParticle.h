#pragma once

#include "common/IFloat.h"
#include "render/Particle.h"

namespace brinzel {

// A sparkle circling along its path that flickers as it dies (front layer).
class StarParticle : public kestrune::Particle {
public:
  StarParticle(float x, float y, float vx, float vy, kestrune::FrameSet* picture);
  bool update() override;
  void draw() override;

  float vx, vy;
  kestrune::IFloat drawnX, drawnY;
  int life, initialLife;
  float phase;
};

}  // namespace brinzel
