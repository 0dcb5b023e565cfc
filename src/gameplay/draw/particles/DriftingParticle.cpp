/*
 * Shared motion for particles that slow down; derived classes call drift once a tick.
 */
#include "gameplay/draw/particles/DriftingParticle.h"

namespace brinzel {

DriftingParticle::DriftingParticle(float x, float y, float vx, float vy, float drag, kestrune::FrameSet* picture)
    : Particle(x, y, picture), vx(vx), vy(vy), drag(drag) {
  drawnX.reset(x);
  drawnY.reset(y);
}

void DriftingParticle::drift() {
  x += vx;
  y += vy;
  drawnX.set(x);
  drawnY.set(y);
  // Drag follows the move, so speed 10 with drag 0.9 covers 10, then 9, then 8.1.
  vx *= drag;
  vy *= drag;
}

}  // namespace brinzel
