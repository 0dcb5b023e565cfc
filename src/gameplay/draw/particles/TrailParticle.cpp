/*
 * Plays a faint wisp that drifts sideways at a constant speed; y never changes, so only x is
 * interpolated.
 */
#include "gameplay/draw/particles/TrailParticle.h"

#include <algorithm>
#include <cstdlib>

#include "render/FrameSet.h"
#include "render/RenderFraction.h"

namespace brinzel {

using kestrune::DrawParams;
using kestrune::FrameSet;
using kestrune::particleRandom;
using kestrune::renderFraction;

TrailParticle::TrailParticle(float x, float y, float rotation, FrameSet* picture)
    : Particle(x, y, picture), rotation(rotation) {
  scale = particleRandom() * 0.5f + 0.5f;
  // Starting at age 0, 1 or 2 puts neighbouring wisps out of step and ends them after 29, 28 or 27
  // updates.
  age = std::rand() % 3;
  drawnX.reset(x);
}

bool TrailParticle::update() {
  x += 0.31f;
  drawnX.set(x);
  return ++age < 29;
}

void TrailParticle::draw() {
  if (!picture) return;
  DrawParams p;
  // Keeps the frame at 28 or below even after the update that takes age to 29.
  p.frame = std::min(age, 28);
  p.x = drawnX.at(renderFraction);
  p.y = y;
  p.rotation = rotation;
  p.scaleX = p.scaleY = scale;
  p.alpha = 0.3f;
  picture->draw(p);
}

}  // namespace brinzel
