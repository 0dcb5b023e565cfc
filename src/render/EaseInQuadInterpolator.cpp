#include "render/EaseInQuadInterpolator.h"

namespace kestrune {

// Ticks are not clamped: step() stops the value once it passes the target.
void EaseInQuadInterpolator::compute() {
  const double t = ticks;
  const double d = duration;
  current = t * t * delta / (d * d) + start;
}

}  // namespace kestrune
