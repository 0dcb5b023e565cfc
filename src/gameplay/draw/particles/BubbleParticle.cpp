/*
 * Runs a bubble's growth, frame and opacity from its remaining life, with position and scale
 * interpolated between ticks.
 */
#include "gameplay/draw/particles/BubbleParticle.h"

#include <algorithm>

#include "render/FrameSet.h"
#include "render/RenderFraction.h"

namespace brinzel {

using kestrune::DrawParams;
using kestrune::FrameSet;
using kestrune::renderFraction;

BubbleParticle::BubbleParticle(float x, float y, float vx, float vy, float scale, int life, FrameSet* picture)
    : Particle(x, y, picture), vx(vx), vy(vy), scale(scale), life(life) {
  drawnX.reset(x);
  drawnY.reset(y);
  drawnScale.reset(scale);
}

bool BubbleParticle::update() {
  x += vx;
  y += vy;
  drawnX.set(x);
  drawnY.set(y);
  vx *= 0.99f;
  vy *= 0.99f;
  // Growth slows as life runs down: at life 10 it adds about 0.14, at life 1 about 0.014.
  scale += static_cast<float>(life) / 10.0f / 7.0f;
  drawnScale.set(scale);
  --life;
  return life > 0;
}

void BubbleParticle::draw() {
  if (!picture) return;
  DrawParams p;
  // Frames run backwards, from 28 at life 10 to 2 at life 1.
  p.frame = static_cast<int>(static_cast<float>(life) / 10.0f * 28.0f);
  p.x = drawnX.at(renderFraction);
  p.y = drawnY.at(renderFraction);
  p.scaleX = p.scaleY = drawnScale.at(renderFraction);
  // Full opacity holds down to life 5, then falls to 0.6 at life 1.
  p.alpha = std::min(static_cast<float>(life) / 10.0f + 0.5f, 1.0f);
  picture->draw(p);
}

}  // namespace brinzel
