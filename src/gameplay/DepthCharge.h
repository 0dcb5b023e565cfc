#pragma once

#include "gameplay/Bonus.h"

namespace brinzel {

class EffectSink;
class SoundPlayer;
class Submarine;

// Sinks ever faster and explodes at the submarine's depth, harming it only
// when close.
class DepthCharge : public Bonus {
public:
  DepthCharge(int x, int y, const kestrune::FrameSet* picture, float rotation, Submarine* submarine,
              SoundPlayer* sounds, EffectSink* effects);
  void update(int tick) override;
  void render(SpriteDrawer& drawer, float fraction) const override;
  std::string name() const override { return "depthcharge"; }
  bool collectible() const override { return false; }

private:
  Submarine* submarine;
  SoundPlayer* sounds;
  EffectSink* effects;
};

}  // namespace brinzel
