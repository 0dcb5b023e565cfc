/*
 * Moves a bone under gravity between two side walls, keeping the simulated position apart from the
 * interpolated one that is drawn.
 */
#include "gameplay/draw/particles/BoneParticle.h"

#include "render/FrameSet.h"
#include "render/RenderFraction.h"

namespace brinzel {

using kestrune::DrawParams;
using kestrune::FrameSet;
using kestrune::renderFraction;

BoneParticle::BoneParticle(float x, float y, float vx, float vy, int frameCounter, FrameSet* picture)
    : Particle(x, y, picture), vx(vx), vy(vy), frameCounter(frameCounter) {
  drawnX.reset(x);
  drawnY.reset(y);
}

bool BoneParticle::update() {
  ++frameCounter;
  // The first update leaves the bone at its starting point.
  if (age > 0) {
    x += vx;
    y += vy;
    vy += 0.5f;
    // Clamping to the wall before turning vx round keeps the next step inside: x 26 with vx -5
    // gives 21, is set to 24 and leaves at +5.
    if (x < 24.0f) {
      x = 24.0f;
      vx = -vx;
    } else if (x > 710.0f) {
      x = 710.0f;
      vx = -vx;
    }
  }
  drawnX.set(x);
  drawnY.set(y);
  ++age;
  return y <= 600.0f;
}

void BoneParticle::draw() {
  if (!picture) return;
  DrawParams p;
  // The mask wraps the growing counter to frames 0 to 31.
  p.frame = frameCounter & 31;
  p.x = drawnX.at(renderFraction);
  p.y = drawnY.at(renderFraction);
  picture->draw(p);
}

}  // namespace brinzel
