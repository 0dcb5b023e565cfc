#pragma once

#include <cstdlib>

namespace brinzel {

// A C runtime draw in [0, 1) for purely visual spreads. Only the low 15 bits
// are used: the effects are tuned to a rand() that tops out at 32767, and
// glibc's reaches 2^31 - 1, which would fling bones and sparkles far off screen.
inline float visualUnit() { return static_cast<float>(std::rand() & 0x7FFF) / 32768.0f; }

}  // namespace brinzel
