/*
 * Moves a speck with slight drag while its remaining life drives its growth and opacity.
 */
#include "gameplay/draw/particles/FoamParticle.h"

#include <algorithm>

#include "render/FrameSet.h"
#include "render/RenderFraction.h"

namespace brinzel {

using kestrune::DrawParams;
using kestrune::FrameSet;
using kestrune::renderFraction;

FoamParticle::FoamParticle(float x, float y, float vx, float vy, float scale, int life, FrameSet* picture)
    : Particle(x, y, picture), vx(vx), vy(vy), scale(scale), life(life) {
  drawnX.reset(x);
  drawnY.reset(y);
  drawnScale.reset(scale);
}

bool FoamParticle::update() {
  x += vx;
  y += vy;
  drawnX.set(x);
  drawnY.set(y);
  vx *= 0.98f;
  vy *= 0.98f;
  // Starting from life 12, the steps shrink from 0.2 to about 0.017 and add up to 1.3.
  scale += static_cast<float>(life) / 60.0f;
  drawnScale.set(scale);
  --life;
  return life > 0;
}

void FoamParticle::draw() {
  if (!picture) return;
  DrawParams p;
  p.frame = 0;
  p.x = drawnX.at(renderFraction);
  p.y = drawnY.at(renderFraction);
  // The quarter applies only to drawing: the starting scale 0.33 is shown at about 0.08.
  p.scaleX = p.scaleY = drawnScale.at(renderFraction) * 0.25f;
  // From life 12, opacity stays full until life 9, then falls to about 0.55 at life 1.
  p.alpha = std::min(static_cast<float>(life) / 19.0f + 0.5f, 1.0f);
  picture->draw(p);
}

}  // namespace brinzel
