#pragma once

#include <cstdint>

#include "common/IFloat.h"
#include "gameplay/draw/particles/DriftingParticle.h"

namespace brinzel {

// A spinning fish scale in the colour of a destroyed segment (front layer).
class ScaleParticle : public DriftingParticle {
public:
  ScaleParticle(float x, float y, float vx, float vy, std::uint32_t colour, kestrune::FrameSet* picture);
  bool update() override;
  void draw() override;

  float scale = 1.0f;
  kestrune::IFloat drawnScale, drawnRotation;
  float rotation;
  int life = 15;
  std::uint32_t colour;  // 0xRRGGBB
};

}  // namespace brinzel
