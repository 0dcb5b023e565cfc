#pragma once

namespace kestrune {

// What the tick timer drives.
class Timeable {
public:
  virtual ~Timeable() = default;
  virtual void tick(int tickIndex) = 0;
  virtual void render(int tickCount, float fraction) = 0;
};

}  // namespace kestrune
