/*
 * Counts ticks and lets the subclass turn them into a value; a run ends when that value reaches or
 * passes the target, not when the duration is used up.
 */
#include "render/Interpolator.h"

namespace kestrune {

Interpolator::Interpolator(double start, double target, int duration) { arm(start, target, duration); }

void Interpolator::arm(double startValue, double targetValue, int ticksTotal) {
  done = false;
  duration = ticksTotal;
  current = startValue;
  delta = targetValue - startValue;
  target = targetValue;
  start = startValue;
  ticks = 0;
}

bool Interpolator::step() {
  if (done) return true;
  ++ticks;
  compute();
  if ((current >= target && target >= start) || (current <= target && target <= start)) {
    done = true;
    current = target;
  }
  return done;
}

}  // namespace kestrune
