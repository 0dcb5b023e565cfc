#pragma once

#include <memory>

#include "common/ClockSource.h"

namespace kestrune {

class Timeable;

// Fixed 30 Hz ticks with one frame per run; time owed beyond 500 ms of
// ticking in one run is carried to the next runs, never dropped.
class TickTimer {
public:
  explicit TickTimer(Timeable& target, std::unique_ptr<MillisecondClock> clock = nullptr);
  virtual ~TickTimer() = default;

  void run();
  int ticksDone() const { return tickCount; }

private:
  double elapsed = 0.0;
  double maxCatchUp = 500.0;
  double previousElapsed = 0.0;
  double accumulator = 0.0;
  double tickLength = 1000.0 / 30.0;
  double firstRunTime = -1.0;
  int tickCount = 0;
  Timeable& target;
  std::unique_ptr<MillisecondClock> clock;
};

}  // namespace kestrune
