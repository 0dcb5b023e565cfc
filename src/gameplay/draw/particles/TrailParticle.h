#pragma once

#include "common/IFloat.h"
#include "render/Particle.h"

namespace brinzel {

// A wisp left behind a torpedo, drifting slowly right (back layer).
class TrailParticle : public kestrune::Particle {
public:
  TrailParticle(float x, float y, float rotation, kestrune::FrameSet* picture);
  bool update() override;
  void draw() override;

  kestrune::IFloat drawnX;
  float rotation, scale;
  int age;
};

}  // namespace brinzel
