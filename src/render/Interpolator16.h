#pragma once

namespace kestrune {

// Integer twin of Interpolator; callers pick the fixed-point scale and keep
// delta * duration^2 within 32 bits.
class Interpolator16 {
public:
  Interpolator16(int start, int target, int duration);
  virtual ~Interpolator16() = default;

  void arm(int start, int target, int duration);
  bool step();
  int value() const { return current; }
  bool isDone() const { return done; }

protected:
  virtual void compute() = 0;

  bool done = false;
  int duration = 0;
  int current = 0;
  int delta = 0;
  int target = 0;
  int start = 0;
  int ticks = 0;
};

}  // namespace kestrune
