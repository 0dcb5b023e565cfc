#pragma once

#include "gameplay/Bonus.h"

namespace brinzel {

class ShotManager;

// A stationary whirl that bends passing shots towards its centre for a while.
class Vortex : public Bonus {
public:
  Vortex(int x, int y, const kestrune::FrameSet* picture, float rotation, ShotManager* shots);
  void update(int tick) override;
  void render(SpriteDrawer& drawer, float fraction) const override;
  std::string name() const override { return "vortex"; }
  bool collectible() const override { return false; }

  int fadeOutEnd = -1;
  int lifetime = 300;

private:
  ShotManager* shots;
};

}  // namespace brinzel
