#pragma once

#include "common/IFloat.h"
#include "gameplay/EelListener.h"
#include "gameplay/Shot.h"

namespace brinzel {

class EelManager;
class EffectSink;

// Homes on the nearest eel head at or above it and bites off the front of
// that eel, then hovers and leaves upwards.
class SharkShot : public Shot, public EelListener {
public:
  SharkShot(int x, int y, const kestrune::FrameSet* picture, EelManager* eels, EffectSink* effects);
  ~SharkShot() override;

  bool killsSegment() const override { return false; }
  bool onTouch(EelSegment* segment) override;
  void update(int tick, int phase) override;
  void render(SpriteDrawer& drawer, float fraction) const override;
  void segmentKilled(EelSegment* segment) override;

  EelSegment* target() const { return prey; }
  bool hasStruck() const { return struck; }

private:
  int sxFixed;
  int syFixed;
  int dirX = 0;
  int dirY = 0;
  int waitTicks = 22;
  int speed = 4096;  // 8.8 pixels per tick
  kestrune::IFloat dirXAnim, dirYAnim;
  bool struck = false;
  EelSegment* prey = nullptr;
  EelManager* eels;
  EffectSink* effects;
};

}  // namespace brinzel
