#pragma once

#include "common/IFloat.h"
#include "render/Particle.h"

namespace brinzel {

// A speck of foam flung out of the water surface (back layer).
class FoamParticle : public kestrune::Particle {
public:
  FoamParticle(float x, float y, float vx, float vy, float scale, int life, kestrune::FrameSet* picture);
  bool update() override;
  void draw() override;

  float vx, vy, scale;
  kestrune::IFloat drawnX, drawnY, drawnScale;
  int life;
};

}  // namespace brinzel
