#pragma once

#include <cstdint>

namespace brinzel {

// The particle effects gameplay asks for. The level forwards them to its
// ParticleSystem; rule tests count them. The bone speeds and star offsets
// are drawn by the caller; a trail draws its own scale and age.
class EffectSink {
public:
  virtual ~EffectSink() = default;
  virtual void scales(float x, float y, std::uint32_t colour, int ticks) = 0;  // a destroyed segment
  virtual void bubbles(float x, float y, int ticks) = 0;
  virtual void foam(float x, float y, int ticks) = 0;
  virtual void explosion(float x, float y, int ticks, float size) = 0;
  virtual void bone(float x, float y, float vx, float vy, int frame) = 0;
  virtual void trail(float x, float y, float rotation) = 0;
  virtual void star(float x, float y, float vx, float vy) = 0;
  virtual void spikeExplosion(float x, float y) = 0;
};

}  // namespace brinzel
