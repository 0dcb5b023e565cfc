#pragma once

namespace kestrune {

// The largest r with r * r <= a (0 for a <= 0), by Newton steps.
int integerSqrt(int a);

}  // namespace kestrune
