#pragma once

#include "common/IFloat.h"
#include "render/Particle.h"

namespace brinzel {

// A bone thrown out of a destroyed segment: falls, bouncing off the side
// walls, until it leaves the bottom of the screen (front layer).
class BoneParticle : public kestrune::Particle {
public:
  BoneParticle(float x, float y, float vx, float vy, int frameCounter, kestrune::FrameSet* picture);
  bool update() override;
  void draw() override;

  float vx, vy;
  int frameCounter;
  kestrune::IFloat drawnX, drawnY;
  int age = 0;
};

}  // namespace brinzel
