#pragma once

namespace kestrune {

// A value at the previous and the current tick, blended when drawn.
class IFloat {
public:
  virtual ~IFloat() = default;
  void set(float v) {
    previous = current;
    current = v;
  }
  void reset(float v) { current = previous = v; }
  float at(float fraction) const { return previous + (current - previous) * fraction; }
  float value() const { return current; }
  float last() const { return previous; }

  float current = 0.0f;
  float previous = 0.0f;
};

}  // namespace kestrune
