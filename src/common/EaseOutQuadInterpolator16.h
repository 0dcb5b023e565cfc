/*
 * Eases an integer value towards its target, fast first, then slower.
 */
#pragma once

#include "common/Interpolator.h"

namespace kestrune {

class EaseOutQuadInterpolator16 : public Interpolator16 {
public:
  using Interpolator16::Interpolator16;

protected:
  void compute() override;
};

}  // namespace kestrune
