#pragma once

#include <memory>

#include "system/ClockSource.h"

namespace kestrune {

class Timeable;

// Fixed 30 Hz ticks; time owed beyond 500 ms of ticking in one run is
// carried to the next runs, never dropped. A run draws a frame only when it
// ticked or a frame was asked for: between ticks nothing on screen changes,
// so drawing again would only burn the processor.
class TickTimer {
public:
  explicit TickTimer(Timeable& target, std::unique_ptr<MillisecondClock> clock = nullptr);
  virtual ~TickTimer() = default;

  void run();
  // The next run draws even if it does not tick (window exposed or resized,
  // device reset, screen mode switched).
  void requestFrame() { frameRequested = true; }
  // Milliseconds from now until the next tick is due; 0 before the first
  // run or while ticks are owed.
  double msUntilNextTick();
  int ticksDone() const { return tickCount; }
  int framesDrawn() const { return frameCount; }

private:
  double elapsed = 0.0;
  double maxCatchUp = 500.0;
  double previousElapsed = 0.0;
  double accumulator = 0.0;
  double tickLength = 1000.0 / 30.0;
  double firstRunTime = -1.0;
  int tickCount = 0;
  int frameCount = 0;
  bool frameRequested = false;
  Timeable& target;
  std::unique_ptr<MillisecondClock> clock;
};

}  // namespace kestrune
