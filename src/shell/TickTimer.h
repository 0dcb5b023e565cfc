#pragma once

#include <memory>

#include "system/ClockSource.h"

namespace kestrune {

class Timeable;

// Fixed 30 Hz ticks; time owed beyond 500 ms of ticking in one run is
// carried to the next runs, never dropped. A run that draws then draws one
// frame with the fraction of a tick that has passed since the last tick was
// due, so moving things are drawn between their last two tick positions.
// When frames are due is the frame pacing's business; a run without a frame
// only ticks, so ticks (and the input read before them) keep their pace
// whatever the frame rate.
class TickTimer {
public:
  explicit TickTimer(Timeable& target, std::unique_ptr<MillisecondClock> clock = nullptr);
  virtual ~TickTimer() = default;

  void run(bool drawFrame = true);
  // Milliseconds from now until the next tick is due; 0 before the first
  // run or while ticks are owed.
  double msUntilNextTick();
  int ticksDone() const { return tickCount; }
  int framesDrawn() const { return frameCount; }
  // Test seam: every frame is drawn at fraction 0, as if right on a tick.
  void holdFractionAtZero() { fractionHeld = true; }

private:
  double elapsed = 0.0;
  double maxCatchUp = 500.0;
  double previousElapsed = 0.0;
  double accumulator = 0.0;
  double tickLength = 1000.0 / 30.0;
  double firstRunTime = -1.0;
  int tickCount = 0;
  int frameCount = 0;
  bool fractionHeld = false;
  Timeable& target;
  std::unique_ptr<MillisecondClock> clock;
};

}  // namespace kestrune
