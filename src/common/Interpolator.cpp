/*
 * Counts ticks from start to target: each step asks the subclass's compute for the value until it
 * arrives, and from then on step only returns true.
 */
#include "common/Interpolator.h"

namespace kestrune {

template <typename Value>
BasicInterpolator<Value>::BasicInterpolator(Value start, Value target, int duration) {
  arm(start, target, duration);
}

template <typename Value>
void BasicInterpolator<Value>::arm(Value startValue, Value targetValue, int ticksTotal) {
  done = false;
  duration = ticksTotal;
  current = startValue;
  delta = targetValue - startValue;
  target = targetValue;
  start = startValue;
  ticks = 0;
}

template <typename Value>
bool BasicInterpolator<Value>::step() {
  if (done) return true;
  ++ticks;
  compute();
  // Tests both directions, so a curve that passes its target is clamped whether it rises or falls.
  if ((current >= target && target >= start) || (current <= target && target <= start)) {
    done = true;
    current = target;
  }
  return done;
}

template class BasicInterpolator<double>;
template class BasicInterpolator<int>;

}  // namespace kestrune
