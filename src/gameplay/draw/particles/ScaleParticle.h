#pragma once

#include <cstdint>

#include "common/IFloat.h"
#include "render/Particle.h"

namespace brinzel {

// A spinning fish scale in the colour of a destroyed segment (front layer).
class ScaleParticle : public kestrune::Particle {
public:
  ScaleParticle(float x, float y, float vx, float vy, std::uint32_t colour, kestrune::FrameSet* picture);
  bool update() override;
  void draw() override;

  float vx, vy, scale = 1.0f;
  kestrune::IFloat drawnX, drawnY, drawnScale, drawnRotation;
  float rotation;
  int life = 15;
  std::uint32_t colour;  // 0xRRGGBB
};

}  // namespace brinzel
