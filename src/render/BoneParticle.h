#pragma once

#include "common/IFloat.h"
#include "render/Particle.h"

namespace kestrune {

// A bone thrown out of a destroyed segment: falls, bouncing off the side
// walls, until it leaves the bottom of the screen (front layer).
class BoneParticle : public Particle {
public:
  BoneParticle(float x, float y, float vx, float vy, int frameCounter, FrameSet* picture);
  bool update() override;
  void draw() override;

  float vx, vy;
  int frameCounter;
  IFloat drawnX, drawnY;
  int age = 0;
};

}  // namespace kestrune
