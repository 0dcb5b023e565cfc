#include "shell/TickTimer.h"

#include "render/RenderFraction.h"
#include "shell/Clock.h"
#include "shell/Timeable.h"

namespace kestrune {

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

  if (accumulator >= tickLength) {
    const double deadline = now + maxCatchUp;
    do {
      target.tick(tickCount);
      ++tickCount;
      accumulator -= tickLength;
    } while (accumulator >= tickLength && clock->now() < deadline);
  }

  const double whole = static_cast<double>(static_cast<long long>(accumulator / tickLength));
  const float fraction = static_cast<float>((accumulator - tickLength * whole) / tickLength);
  renderFraction = fraction;
  target.render(tickCount, fraction);
}

}  // namespace kestrune
