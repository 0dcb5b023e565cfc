/*
 * A sparkle's centre travels straight and slows down, while the drawn point circles that centre.
 * Its remaining share of life controls colour, size and flicker.
 */
#include "gameplay/draw/particles/StarParticle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "render/FrameSet.h"
#include "render/ParticleSystem.h"
#include "render/RenderFraction.h"

namespace brinzel {

using kestrune::DrawParams;
using kestrune::FrameSet;
using kestrune::particleFraction;
using kestrune::particleRandom;
using kestrune::ParticleSystem;
using kestrune::renderFraction;

StarParticle::StarParticle(float x, float y, float vx, float vy, FrameSet* picture)
    : Particle(x, y, picture), vx(vx), vy(vy) {
  phase = particleRandom() * 6.2831855f;
  // Lives 8 to 24 ticks; initialLife is never 0, so draw can divide by it.
  life = initialLife = std::rand() % 17 + 8;
  drawnX.reset(x);
  drawnY.reset(y);
}

bool StarParticle::update() {
  x += vx;
  y += vy;
  // The circle, 8 pixels in radius, is added only to the drawn point and so never builds up in x
  // and y.
  drawnX.set(x + 8.0f * std::sin(phase));
  drawnY.set(y + 8.0f * std::cos(phase));
  --life;
  vx *= 0.94f;
  vy *= 0.94f;
  // About a tenth of a turn per tick.
  phase += 0.63f;
  return life > 0;
}

void StarParticle::draw() {
  if (!picture) return;
  const float f = (static_cast<float>(life) + particleFraction) / static_cast<float>(initialLife);
  // In roughly the last third of its life, a draw above 0.6 skips this frame.
  if (f < 0.334f && particleRandom() > 0.6f) return;
  DrawParams p;
  p.frame = 0;
  p.red = p.green = 1.0f;
  // Falling blue turns the sparkle from white towards yellow.
  p.blue = f;
  p.alpha = 1.0f;
  p.rotation = particleRandom() * 6.28318f;
  p.scaleX = p.scaleY = std::min(f + 0.2f, 1.0f);
  p.x = drawnX.at(renderFraction);
  p.y = drawnY.at(renderFraction);
  picture->draw(p);
}

}  // namespace brinzel
