#pragma once

namespace kestrune {

// Moves a value from start to target over a number of ticks, one step per
// tick, along the curve its subclass computes.
class Interpolator {
public:
  Interpolator(double start, double target, int duration);
  virtual ~Interpolator() = default;

  // Re-arms in place; owners keep one interpolator per animated value.
  void arm(double start, double target, int duration);
  bool step();
  double value() const { return current; }
  bool isDone() const { return done; }

protected:
  virtual void compute() = 0;

  bool done = false;
  int duration = 0;
  double current = 0.0;
  double delta = 0.0;
  double target = 0.0;
  double start = 0.0;
  int ticks = 0;
};

}  // namespace kestrune
