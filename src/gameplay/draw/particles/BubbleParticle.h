#pragma once

#include "common/IFloat.h"
#include "render/Particle.h"

namespace brinzel {

// A rising bubble that swells and fades (back layer).
class BubbleParticle : public kestrune::Particle {
public:
  BubbleParticle(float x, float y, float vx, float vy, float scale, int life, kestrune::FrameSet* picture);
  bool update() override;
  void draw() override;

  float vx, vy, scale;
  kestrune::IFloat drawnX, drawnY, drawnScale;
  int life;
};

}  // namespace brinzel
