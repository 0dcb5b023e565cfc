/*
 * Drifts a sprite while its frame number follows the share of the duration used up. The particle
 * dies when its ticks run out.
 */
#include "render/SimpleParticle.h"

#include <algorithm>

#include "render/FrameSet.h"
#include "render/RenderFraction.h"

namespace kestrune {

SimpleParticle::SimpleParticle(float x, float y, int duration, FrameSet* picture)
    : Particle(x, y, picture), ticksLeft(duration), duration(duration) {
  drawnX.reset(x);
  drawnY.reset(y);
}

bool SimpleParticle::update() {
  const int frames = picture ? picture->frameCount() : 1;
  // With 5 frames over 10 ticks, 5 ticks left gives 0.5 * 4, frame 2. A zero duration skips the
  // division, keeps the frame and ends at the first update.
  if (duration > 0)
    frame = static_cast<int>((1.0f - static_cast<float>(std::min(ticksLeft, duration)) / static_cast<float>(duration)) *
                             static_cast<float>(frames - 1));
  if (ticksLeft > 0) {
    x += vx;
    y += vy;
  }
  drawnX.set(x);
  drawnY.set(y);
  if (--ticksLeft > 0) return true;
  ticksLeft = 0;
  return false;
}

void SimpleParticle::draw() {
  if (!picture) return;
  DrawParams p;
  p.frame = frame;
  p.x = drawnX.at(renderFraction);
  p.y = drawnY.at(renderFraction);
  picture->draw(p);
}

}  // namespace kestrune
