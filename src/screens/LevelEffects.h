#pragma once

#include <memory>

namespace kestrune {
class ParticleSystem;
}

namespace brinzel {

class EffectSink;
class LevelArt;

// The particle system a screen with a level on it draws, with the level
// art's effect pictures registered, and the sink the level's objects send
// their effects to.
class LevelEffects {
public:
  // art may be null: the effects then run without pictures.
  explicit LevelEffects(const LevelArt* art);
  ~LevelEffects();
  LevelEffects(const LevelEffects&) = delete;
  LevelEffects& operator=(const LevelEffects&) = delete;

  kestrune::ParticleSystem& particles() const { return *system; }
  EffectSink* sink() const { return effects.get(); }

private:
  std::unique_ptr<kestrune::ParticleSystem> system;
  // Declared after the system it sends to, so it goes first.
  std::unique_ptr<EffectSink> effects;
};

}  // namespace brinzel
