#pragma once

namespace kestrune {

// Moves a value from start to target over a number of ticks, one step per
// tick, along the curve its subclass computes. Value is double, or int for
// the fixed-point twin (Interpolator16), whose callers pick the scale and
// keep delta * duration^2 within 32 bits.
template <typename Value>
class BasicInterpolator {
public:
  BasicInterpolator(Value start, Value target, int duration);
  virtual ~BasicInterpolator() = default;

  // Re-arms in place; owners keep one interpolator per animated value.
  void arm(Value start, Value target, int duration);
  bool step();
  Value value() const { return current; }
  bool isDone() const { return done; }

protected:
  virtual void compute() = 0;

  bool done = false;
  int duration = 0;
  Value current{};
  Value delta{};
  Value target{};
  Value start{};
  int ticks = 0;
};

extern template class BasicInterpolator<double>;
extern template class BasicInterpolator<int>;

using Interpolator = BasicInterpolator<double>;
using Interpolator16 = BasicInterpolator<int>;

}  // namespace kestrune
