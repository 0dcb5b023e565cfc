/*
 * Plays a puff that stays where it was placed, so its position needs no interpolation.
 */
#include "gameplay/draw/particles/ExplosionParticle.h"

#include "render/FrameSet.h"

namespace brinzel {

using kestrune::DrawParams;
using kestrune::FrameSet;
using kestrune::particleRandom;

// Turn, scale and opacity are drawn once here, so the puff keeps one look for its whole life.
ExplosionParticle::ExplosionParticle(float x, float y, float size, FrameSet* picture) : Particle(x, y, picture) {
  rotation = particleRandom() * 3.14159f * 2.0f;
  scale = particleRandom() * 1.5f < 0.5f ? 0.5f * size : particleRandom() * 1.5f * size;
  alpha = particleRandom() + 0.2f > 1.0f ? 1.0f : particleRandom() + 0.2f;
}

// Ages 0 to 19 are shown, one frame a tick; the twentieth update ends it.
bool ExplosionParticle::update() { return ++age < 20; }

void ExplosionParticle::draw() {
  if (!picture) return;
  DrawParams p;
  p.frame = age;
  p.x = x;
  p.y = y;
  p.rotation = rotation;
  p.scaleX = p.scaleY = scale;
  p.alpha = alpha;
  picture->draw(p);
}

}  // namespace brinzel
