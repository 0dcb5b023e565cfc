#pragma once

namespace kestrune {

class FrameSet;

// A short-lived effect sprite, advanced once per tick and drawn once per frame.
class Particle {
public:
  Particle(float x, float y, FrameSet* picture) : x(x), y(y), picture(picture) {}
  virtual ~Particle() = default;
  // False when the particle has died and should be removed.
  virtual bool update() { return false; }
  virtual void draw() {}

  float x = 0.0f;
  float y = 0.0f;
  FrameSet* picture = nullptr;
};

// Uniform draw in [0, 1) from the C runtime's generator: effects are visual only.
float particleRandom();

}  // namespace kestrune
