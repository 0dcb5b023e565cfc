/*
 * Finds an integer square root by iteration and a final downward correction.
 */
#include "common/IntegerSqrt.h"

namespace kestrune {

int integerSqrt(int a) {
  if (a <= 0) return 0;
  long long value = a;
  long long r = (value + 1) / 2;
  while (true) {
    long long nextR = (r + value / r) / 2;
    long long diff = nextR - r;
    r = nextR;
    // For 8, r goes from 4 to 3 and stops; the correction then gives 2.
    if (diff >= -1 && diff <= 1) break;
  }
  while (r * r > value) --r;
  return static_cast<int>(r);
}

}  // namespace kestrune
