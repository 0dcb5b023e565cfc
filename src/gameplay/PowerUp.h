#pragma once

#include "gameplay/Bonus.h"

namespace brinzel {

// The four catchable weapons and the slowdown differ only in name and picture.
class PowerUp : public Bonus {
public:
  enum Kind { HeavyTorpedo = 0, SharkShot = 1, SpikeShot = 2, Slowdown = 3 };

  PowerUp(Kind kind, int x, int y, const kestrune::FrameSet* picture, float rotation)
      : Bonus(x, y, picture, rotation), kind(kind) {
    gravity = 9830;
    pending = kind == Slowdown;
  }
  std::string name() const override {
    static const char* const names[4] = {"heavy_torpedo", "shark_shot", "spike_shot", "slowdown"};
    return names[kind];
  }
  const Kind kind;
};

}  // namespace brinzel
