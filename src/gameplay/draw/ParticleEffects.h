#pragma once

#include "gameplay/EffectSink.h"

namespace kestrune {
class ParticleSystem;
}

namespace brinzel {

// Turns gameplay's effect requests into the level's emitters and particles.
// The system must have "bubble", "bone", "scale", "sparkle", "explosion",
// "trails" and "spike_explosion" registered.
class ParticleEffects : public EffectSink {
public:
  explicit ParticleEffects(kestrune::ParticleSystem& particles) : particles(particles) {}

  void scales(float x, float y, std::uint32_t colour, int ticks) override;
  void bubbles(float x, float y, int ticks) override;
  void foam(float x, float y, int ticks) override;
  void explosion(float x, float y, int ticks, float size) override;
  void bone(float x, float y, float vx, float vy, int frame) override;
  void trail(float x, float y, float rotation) override;
  void star(float x, float y, float vx, float vy) override;
  void spikeExplosion(float x, float y) override;

private:
  kestrune::ParticleSystem& particles;
};

}  // namespace brinzel
