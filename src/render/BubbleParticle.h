#pragma once

#include "common/IFloat.h"
#include "render/Particle.h"

namespace kestrune {

// A rising bubble that swells and fades (back layer).
class BubbleParticle : public Particle {
public:
  BubbleParticle(float x, float y, float vx, float vy, float scale, int life, FrameSet* picture);
  bool update() override;
  void draw() override;

  float vx, vy, scale;
  IFloat drawnX, drawnY, drawnScale;
  int life;
};

}  // namespace kestrune
