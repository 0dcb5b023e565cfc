#include "shell/TickTimer.h"

#include "render/RenderFraction.h"
#include "system/Clock.h"
#include "shell/Timeable.h"

namespace kestrune {
namespace {

// Runs spaced exactly one tick apart must tick once each; without a little
// slack, rounding in the accumulator would owe a hair and tick twice later.
constexpr double slack = 1e-6;

}  // namespace

TickTimer::TickTimer(Timeable& target, std::unique_ptr<MillisecondClock> clock)
    : target(target), clock(clock ? std::move(clock) : std::make_unique<Clock>()) {}

void TickTimer::run() {
  const double now = clock->now();
  if (firstRunTime < 0.0) {
    previousElapsed = 0.0;
    firstRunTime = now;
    accumulator = tickLength;  // the first run ticks at once
  }
  elapsed = now - firstRunTime;
  accumulator += elapsed - previousElapsed;
  previousElapsed = elapsed;

  bool ticked = false;
  if (accumulator >= tickLength - slack) {
    ticked = true;
    const double deadline = now + maxCatchUp;
    do {
      target.tick(tickCount);
      ++tickCount;
      accumulator -= tickLength;
    } while (accumulator >= tickLength - slack && clock->now() < deadline);
  }

  if (!ticked && !frameRequested) return;
  frameRequested = false;
  const double whole = static_cast<double>(static_cast<long long>(accumulator / tickLength));
  double part = (accumulator - tickLength * whole) / tickLength;
  if (part < 0.0) part = 0.0;
  const float fraction = static_cast<float>(part);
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
