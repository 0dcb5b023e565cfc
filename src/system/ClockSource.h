#pragma once

#include <cstdint>

namespace kestrune {

// The system's two clocks, behind an interface so tests drive time by hand.
class ClockSource {
public:
  virtual ~ClockSource() = default;
  virtual std::uint32_t tickCount() = 0;  // ms, wraps at 2^32
  virtual bool performanceCounter(std::int64_t& counter) = 0;
  virtual bool performanceFrequency(std::int64_t& frequency) = 0;

  // The platform's clocks; lives for the whole process.
  static ClockSource& system();
};

// Milliseconds since some start, as the tick timer reads them.
class MillisecondClock {
public:
  virtual ~MillisecondClock() = default;
  virtual double now() = 0;
};

}  // namespace kestrune
