#pragma once

#include <cstdint>

#include "system/ClockSource.h"

// Both system clocks, moved by hand. The counter runs at 1 MHz.
struct FakeClockSource : kestrune::ClockSource {
  double ms = 1000.0;        // what the counter says
  double tickAheadMs = 0.0;  // how far the tick count is from the counter
  bool hasCounter = true;

  void advance(double by) { ms += by; }
  // Wraps at 2^32 ms as the real tick count does (a direct cast of a larger
  // double is undefined).
  std::uint32_t tickCount() override {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms + tickAheadMs));
  }
  bool performanceCounter(std::int64_t& counter) override {
    counter = static_cast<std::int64_t>(ms * 1000.0);
    return hasCounter;
  }
  bool performanceFrequency(std::int64_t& frequency) override {
    frequency = 1000000;
    return hasCounter;
  }
};
