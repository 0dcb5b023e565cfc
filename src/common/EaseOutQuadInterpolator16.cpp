#include "common/EaseOutQuadInterpolator16.h"

#include <algorithm>
#include <cstdint>

namespace kestrune {

// Each product is formed before its division, as the callers' scales expect.
// The products are 64-bit: a long ramp (the eels' 300-tick start in 20.12)
// passes 2^31 in delta * n * n, and the result is the same wherever it fits.
void EaseOutQuadInterpolator16::compute() {
  const std::int64_t n = std::min(ticks, duration);
  const std::int64_t d = duration;
  const std::int64_t value = std::int64_t{delta} * n * 2 / d + start - std::int64_t{delta} * n * n / (d * d);
  current = static_cast<int>(value);
}

}  // namespace kestrune
