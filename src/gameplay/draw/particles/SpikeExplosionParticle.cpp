/*
 * Shows ten frames in place for two ticks each: ages 0 to 19 give frames 0 to 9.
 */
#include "gameplay/draw/particles/SpikeExplosionParticle.h"

#include "render/FrameSet.h"

namespace brinzel {

using kestrune::DrawParams;
using kestrune::FrameSet;

bool SpikeExplosionParticle::update() { return ++age < 20; }

void SpikeExplosionParticle::draw() {
  if (!picture) return;
  DrawParams p;
  p.frame = age / 2;
  p.x = x;
  p.y = y;
  picture->draw(p);
}

}  // namespace brinzel
