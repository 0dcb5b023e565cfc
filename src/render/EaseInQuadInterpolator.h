/*
 * Eases a value quadratically: halfway through, a quarter of delta is covered.
 */
#pragma once

#include "common/Interpolator.h"

namespace kestrune {

class EaseInQuadInterpolator : public Interpolator {
public:
  using Interpolator::Interpolator;

protected:
  void compute() override;
};

}  // namespace kestrune
