#pragma once

#include "gameplay/Shot.h"

namespace brinzel {

class EelManager;
class EffectSink;

// Ignores cells; the first segment it touches sets off a burst that kills
// every segment within three cells.
class SpikeShot : public Shot {
public:
  SpikeShot(int x, int y, const kestrune::FrameSet* picture, EelManager* eels, EffectSink* effects)
      : Shot(x, y, picture, -9), eels(eels), effects(effects) {}

  bool hitsCells() const override { return false; }
  bool onTouch(EelSegment* segment) override;
  void render(SpriteDrawer& drawer, float fraction) const override {
    drawFrame(drawer, fraction, static_cast<int>((elapsedMs() / 50) % 8), 1.0f);
  }

private:
  EelManager* eels;
  EffectSink* effects;
};

}  // namespace brinzel
