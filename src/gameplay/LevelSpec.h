#pragma once

#include <cstdint>

namespace brinzel {

// One level's row of the level table.
struct LevelSpec {
  int bubbleDensity;  // base fill percentage of the bubble field
  int eelColours;     // distinct segment colours of each new eel
  int eelCount;       // eels in the level in total
  int eelSegments;    // segments of each new eel
  int stepInterval;   // ticks between two eel steps, before the start ramp
  int waveSize;       // eels spawned together in one wave
  std::uint8_t flag;
};

}  // namespace brinzel
