#include "shell/TickTimer.h"

#include <algorithm>

#include "render/RenderFraction.h"
#include "system/Clock.h"
#include "shell/Timeable.h"

namespace kestrune {
namespace {

// Runs spaced exactly one tick apart must tick once each; without a little
// slack, rounding in the accumulator would owe a hair and tick twice later.
constexpr double slack = 1e-6;
// A double just below 1 may round to 1.0f; a frame is always before the
// next tick.
constexpr float largestFraction = 0.99999994f;

}  // namespace

TickTimer::TickTimer(Timeable& target, std::unique_ptr<MillisecondClock> clock)
    : target(target), clock(clock ? std::move(clock) : std::make_unique<Clock>()) {}

void TickTimer::run(bool drawFrame) {
  const double now = clock->now();
  if (firstRunTime < 0.0) {
    previousElapsed = 0.0;
    firstRunTime = now;
    accumulator = tickLength;  // the first run ticks at once
  }
  elapsed = now - firstRunTime;
  accumulator += elapsed - previousElapsed;
  previousElapsed = elapsed;

  if (accumulator >= tickLength - slack) {
    const double deadline = now + maxCatchUp;
    do {
      target.tick(tickCount);
      ++tickCount;
      accumulator -= tickLength;
    } while (accumulator >= tickLength - slack && clock->now() < deadline);
  }
  if (!drawFrame) return;

  const double whole = static_cast<double>(static_cast<long long>(accumulator / tickLength));
  double part = (accumulator - tickLength * whole) / tickLength;
  // Inside the slack a tick was taken a hair early: that is fraction 0.
  if (part < 0.0 || fractionHeld) part = 0.0;
  const float fraction = std::min(static_cast<float>(part), largestFraction);
  renderFraction = fraction;
  ++frameCount;
  target.render(tickCount, fraction);
}

double TickTimer::msUntilNextTick() {
  if (firstRunTime < 0.0) return 0.0;
  const double sinceRun = clock->now() - firstRunTime - previousElapsed;
  const double left = tickLength - slack - accumulator - sinceRun;
  return left > 0.0 ? left : 0.0;
}

}  // namespace kestrune
