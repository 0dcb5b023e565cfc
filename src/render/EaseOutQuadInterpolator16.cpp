#include "render/EaseOutQuadInterpolator16.h"

#include <algorithm>

namespace kestrune {

// Each product is formed before its division, as the callers' scales expect.
void EaseOutQuadInterpolator16::compute() {
  const int n = std::min(ticks, duration);
  current = delta * n * 2 / duration + start - delta * n * n / (duration * duration);
}

}  // namespace kestrune
