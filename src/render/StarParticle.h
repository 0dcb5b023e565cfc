#pragma once

#include "common/IFloat.h"
#include "render/Particle.h"

namespace kestrune {

// A sparkle circling along its path that flickers as it dies (front layer).
class StarParticle : public Particle {
public:
  StarParticle(float x, float y, float vx, float vy, FrameSet* picture);
  bool update() override;
  void draw() override;

  float vx, vy;
  IFloat drawnX, drawnY;
  int life, initialLife;
  float phase;
};

}  // namespace kestrune
