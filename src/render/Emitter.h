#pragma once

namespace kestrune {

class FrameSet;
class ParticleSystem;

// Spawns particles in bursts for a fixed number of ticks.
class Emitter {
public:
  explicit Emitter(int count) : ticksLeft(count) {}
  virtual ~Emitter() = default;
  // False once the emitter has run its count of updates.
  virtual bool update(int tick) = 0;

  ParticleSystem* system = nullptr;
  int ticksLeft = 0;
  int countdown = 0;
  FrameSet* picture = nullptr;

protected:
  // The step shared by every kind: bursts when the countdown has run out,
  // then counts the tick. Returns whether to burst now.
  bool countdownBurst(int reset);
  bool stillAlive() { return --ticksLeft != 0; }
};

}  // namespace kestrune
