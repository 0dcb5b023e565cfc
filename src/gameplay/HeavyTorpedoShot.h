#pragma once

#include "gameplay/Shot.h"

namespace brinzel {

// Slower, and passes through bubbles, bones and segments alike.
class HeavyTorpedoShot : public Shot {
public:
  HeavyTorpedoShot(int x, int y, const kestrune::FrameSet* picture) : Shot(x, y, picture, -14) {}
  bool onTouch(EelSegment*) override { return false; }
  void render(SpriteDrawer& drawer, float fraction) const override {
    drawFrame(drawer, fraction, static_cast<int>((elapsedMs() / 50) % 4), 0.75f);
  }
};

}  // namespace brinzel
