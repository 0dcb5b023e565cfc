/*
 * Counts ticks for an integer curve supplied by compute(), and stops at the target.
 */
#include "render/Interpolator16.h"

namespace kestrune {

Interpolator16::Interpolator16(int start, int target, int duration) { arm(start, target, duration); }

void Interpolator16::arm(int startValue, int targetValue, int ticksTotal) {
  done = false;
  duration = ticksTotal;
  current = startValue;
  delta = targetValue - startValue;
  target = targetValue;
  start = startValue;
  ticks = 0;
}

bool Interpolator16::step() {
  if (done) return true;
  ++ticks;
  compute();
  // Tests both directions; with start equal to target the first step finishes, whatever compute()
  // produced.
  if ((current >= target && target >= start) || (current <= target && target <= start)) {
    done = true;
    current = target;
  }
  return done;
}

}  // namespace kestrune
