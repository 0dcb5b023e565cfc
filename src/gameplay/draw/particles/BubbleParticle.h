#pragma once

#include "common/IFloat.h"
#include "gameplay/draw/particles/DriftingParticle.h"

namespace brinzel {

// A bubble or a speck of foam that swells and fades (back layer); the two
// differ only in their look.
class BubbleParticle : public DriftingParticle {
public:
  struct Look {
    float drag;
    // Grows by life / growthLife / growthSteps each tick, as life counts down.
    float growthLife;
    float growthSteps;
    float frames;  // the frame drawn is life / 10 * frames
    float drawnScale;
    float alphaLife;  // alpha is life / alphaLife + 0.5, at most 1
  };
  static const Look bubble;
  static const Look foam;

  BubbleParticle(const Look& look, float x, float y, float vx, float vy, float scale, int life,
                 kestrune::FrameSet* picture);
  bool update() override;
  void draw() override;

  float scale;
  kestrune::IFloat drawnScale;
  int life;

private:
  Look look;
};

}  // namespace brinzel
