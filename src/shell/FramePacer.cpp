#include "shell/FramePacer.h"

#include <algorithm>

#include "system/ClockSource.h"

namespace kestrune {

FramePacer::FramePacer(MillisecondClock& clock, int maxFps, double gameMsPerRealMs)
    : clock(clock),
      period(maxFps > 0 ? 1000.0 / maxFps * gameMsPerRealMs : 0.0),
      swapFloor(1000.0 / 240.0 * gameMsPerRealMs) {}

double FramePacer::msUntilFrame(double msUntilNextTick) {
  if (still) return msUntilNextTick;
  if (nextDue < 0.0) return 0.0;
  if (swapWaits) return std::max(0.0, lastStart + swapFloor - clock.now());
  if (period <= 0.0) return 0.0;
  return std::max(0.0, nextDue - clock.now());
}

void FramePacer::frameStarted() {
  const double now = clock.now();
  lastStart = now;
  // On the schedule while frames keep up with it; a frame that came late
  // (a slow frame, a stall) starts the schedule again from now instead of
  // owing frames that would then come in a burst.
  nextDue = nextDue < 0.0 || now - nextDue >= period ? now + period : nextDue + period;
}

}  // namespace kestrune
