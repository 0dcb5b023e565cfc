/*
 * Overrides only compute() and takes its constructors and everything else from Interpolator.
 */
#pragma once

#include "common/Interpolator.h"

namespace kestrune {

class EaseOutQuadInterpolator : public Interpolator {
public:
  using Interpolator::Interpolator;

protected:
  void compute() override;
};

}  // namespace kestrune
