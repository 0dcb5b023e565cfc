#pragma once

#include "common/IFloat.h"
#include "render/Particle.h"

namespace kestrune {

// Plays a frame set once over a duration in ticks (scenery animations).
class SimpleParticle : public Particle {
public:
  SimpleParticle(float x, float y, int duration, FrameSet* picture);
  bool update() override;
  void draw() override;

  float vx = 0.0f, vy = 0.0f;
  IFloat drawnX, drawnY;
  int frame = 0;
  int ticksLeft;
  int duration;
};

}  // namespace kestrune
