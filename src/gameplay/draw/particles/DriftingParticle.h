#pragma once

#include "common/IFloat.h"
#include "render/Particle.h"

namespace brinzel {

// A particle thrown out at a speed that a drag slows each tick.
class DriftingParticle : public kestrune::Particle {
public:
  float vx, vy;
  kestrune::IFloat drawnX, drawnY;

protected:
  DriftingParticle(float x, float y, float vx, float vy, float drag, kestrune::FrameSet* picture);
  // One tick's move: on at the speed, then the drag.
  void drift();

private:
  float drag;
};

}  // namespace brinzel
