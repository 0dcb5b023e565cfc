/*
 * Measures milliseconds since construction on two clocks at once, using the tick count to check
 * the finer performance counter.
 */
#include "system/Clock.h"

namespace kestrune {

Clock::Clock(ClockSource& source) : source(source) {
  if (!source.performanceFrequency(frequency) || frequency <= 0 || !source.performanceCounter(counter)) {
    useTickCount = true;
    frequency = 0;
  }
  startTicks = source.tickCount();
  startCounter = static_cast<double>(counter);
  frequencyD = static_cast<double>(frequency);
}

double Clock::now() {
  // Unsigned difference: the 49.7-day wrap of the tick count does no harm.
  const std::uint32_t ticks = source.tickCount() - startTicks;
  const double tickMs = static_cast<double>(ticks);
  if (useTickCount) return tickMs;
  if (!source.performanceCounter(counter)) {
    useTickCount = true;
    return tickMs;
  }
  const double counterMs = (static_cast<double>(counter) - startCounter) / frequencyD * 1000.0;
  // Against 1000 ms of ticks, a counter at 1015 is returned as it is, while one at 1030 switches
  // this and later calls to ticks.
  if (counterMs > tickMs + 20.0 || counterMs < tickMs - 20.0) useTickCount = true;
  return useTickCount ? tickMs : counterMs;
}

}  // namespace kestrune
