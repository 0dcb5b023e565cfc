#pragma once

#include <chrono>

#include "common/IFloat.h"

namespace kestrune {
class FrameSet;
}

namespace brinzel {

struct EelSegment;
class SpriteDrawer;

// A standard torpedo; the power-up weapons derive from it.
class Shot {
public:
  using Clock = std::chrono::steady_clock;

  Shot(int x, int y, const kestrune::FrameSet* picture, int vyPixels = -18);
  virtual ~Shot() = default;

  virtual bool hitsCells() const { return true; }
  virtual bool killsSegment() const { return true; }
  // Touched a segment, or with null a cell; true if that uses the shot up.
  virtual bool onTouch(EelSegment*) { return true; }
  virtual void update(int tick, int phase);
  virtual void render(SpriteDrawer& drawer, float fraction) const;

  bool dead = false;
  int x = 0;
  int y = 0;
  float angle = 0.0f;
  int xFixed = 0;
  int yFixed = 0;
  int vx = 0;
  int vy = 0;
  const kestrune::FrameSet* picture = nullptr;
  kestrune::IFloat vxAnim, vyAnim, xAnim, yAnim;
  Clock::time_point startTime;

protected:
  void moveStraight();
  long long elapsedMs() const;
  void drawFrame(SpriteDrawer& drawer, float fraction, int frame, float scale) const;
};

}  // namespace brinzel
