#include "gameplay/draw/particles/BubbleParticle.h"

#include <algorithm>

#include "render/FrameSet.h"
#include "render/RenderFraction.h"

namespace brinzel {

using kestrune::DrawParams;
using kestrune::FrameSet;
using kestrune::renderFraction;

const BubbleParticle::Look BubbleParticle::bubble{0.99f, 10.0f, 7.0f, 28.0f, 1.0f, 10.0f};
const BubbleParticle::Look BubbleParticle::foam{0.98f, 60.0f, 1.0f, 0.0f, 0.25f, 19.0f};

BubbleParticle::BubbleParticle(const Look& look, float x, float y, float vx, float vy, float scale, int life,
                               FrameSet* picture)
    : DriftingParticle(x, y, vx, vy, look.drag, picture), scale(scale), life(life), look(look) {
  drawnScale.reset(scale);
}

bool BubbleParticle::update() {
  drift();
  scale += static_cast<float>(life) / look.growthLife / look.growthSteps;
  drawnScale.set(scale);
  --life;
  return life > 0;
}

void BubbleParticle::draw() {
  if (!picture) return;
  DrawParams p;
  p.frame = static_cast<int>(static_cast<float>(life) / 10.0f * look.frames);
  p.x = drawnX.at(renderFraction);
  p.y = drawnY.at(renderFraction);
  p.scaleX = p.scaleY = drawnScale.at(renderFraction) * look.drawnScale;
  p.alpha = std::min(static_cast<float>(life) / look.alphaLife + 0.5f, 1.0f);
  picture->draw(p);
}

}  // namespace brinzel
