#pragma once

#include "common/IFloat.h"
#include "render/Particle.h"

namespace kestrune {

// A wisp left behind a torpedo, drifting slowly right (back layer).
class TrailParticle : public Particle {
public:
  TrailParticle(float x, float y, float rotation, FrameSet* picture);
  bool update() override;
  void draw() override;

  IFloat drawnX;
  float rotation, scale;
  int age;
};

}  // namespace kestrune
