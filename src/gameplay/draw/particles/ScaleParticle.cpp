/*
 * Moves and turns a scale for fifteen updates, then draws it tinted, with frame and opacity taken
 * from the remaining life.
 */
#include "gameplay/draw/particles/ScaleParticle.h"

#include <algorithm>

#include "render/FrameSet.h"
#include "render/RenderFraction.h"

namespace brinzel {

using kestrune::DrawParams;
using kestrune::FrameSet;
using kestrune::particleRandom;
using kestrune::renderFraction;

ScaleParticle::ScaleParticle(float x, float y, float vx, float vy, std::uint32_t colour, FrameSet* picture)
    : Particle(x, y, picture), vx(vx), vy(vy), colour(colour) {
  rotation = particleRandom() * 3.14159f * 2.0f;
  drawnX.reset(x);
  drawnY.reset(y);
  drawnScale.reset(scale);
  // Resetting every interpolated value to its start gives the first draw a valid state before any
  // update.
  drawnRotation.reset(rotation);
}

bool ScaleParticle::update() {
  x += vx;
  y += vy;
  drawnX.set(x);
  drawnY.set(y);
  vx *= 0.985f;
  vy *= 0.985f;
  drawnScale.set(scale);
  rotation += 0.05f;
  drawnRotation.set(rotation);
  return --life > 0;
}

void ScaleParticle::draw() {
  if (!picture) return;
  DrawParams p;
  // Counts down with life: 15 gives frame 16, 8 gives frame 8 and 1 gives frame 1.
  p.frame = static_cast<int>(static_cast<float>(life) / 15.0f * 16.0f);
  // Each colour byte becomes 0 to 1: 0xFF8000 gives red 1, green about 0.5 and blue 0.
  p.red = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
  p.green = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
  p.blue = static_cast<float>(colour & 0xFF) / 255.0f;
  p.x = drawnX.at(renderFraction);
  p.y = drawnY.at(renderFraction);
  p.rotation = drawnRotation.at(renderFraction);
  p.scaleX = p.scaleY = drawnScale.at(renderFraction);
  // Opaque down to life 8, then fading to about 0.57 at life 1.
  p.alpha = std::min(static_cast<float>(life) / 15.0f + 0.5f, 1.0f);
  picture->draw(p);
}

}  // namespace brinzel
