/*
 * Computes start + delta * (2p - p * p), where p is ticks / duration; halfway gives three quarters
 * of delta.
 */
#include "render/EaseOutQuadInterpolator.h"

#include <algorithm>

namespace kestrune {

void EaseOutQuadInterpolator::compute() {
  // Past the duration the parabola would turn back, so ticks are capped.
  const double n = std::min(ticks, duration);
  const double d = duration;
  current = delta * 2.0 * n / d - delta * n * n / (d * d) + start;
}

}  // namespace kestrune
