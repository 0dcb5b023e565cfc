#pragma once

#include <cstdint>

#include "system/ClockSource.h"

namespace kestrune {

// Prefers the performance counter; falls back to the tick count for good
// once the two disagree by more than 20 ms (counters that drift or jump).
class Clock : public MillisecondClock {
public:
  explicit Clock(ClockSource& source = ClockSource::system());

  double now() override;
  bool usesTickCount() const { return useTickCount; }

private:
  ClockSource& source;
  std::int64_t frequency = 0;
  std::int64_t counter = 0;
  std::uint32_t startTicks = 0;
  double startCounter = 0.0;
  double frequencyD = 0.0;
  bool useTickCount = false;
};

}  // namespace kestrune
