#pragma once

#include <concepts>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "render/Emitter.h"
#include "render/Particle.h"
#include "render/PolyObject.h"

namespace kestrune {

class FrameSet;

// Fraction of a tick for the particle being drawn: 0 during update, the
// frame's fraction while a layer draws. Only one system draws at a time.
extern float particleFraction;
extern int particleTick;

// Owns emitters and particles, advances them per tick and draws them in a
// back and a front layer.
class ParticleSystem {
public:
  enum Layer { Back = 0, Front = 1 };

  ParticleSystem() = default;
  ~ParticleSystem();
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // A name already registered keeps its first frame set.
  void registerPicture(const std::string& name, FrameSet* frames);
  FrameSet* picture(const std::string& name) const;

  void addEmitter(std::unique_ptr<poly_base<Emitter>> holder);
  // Copies an emitter of any kind into a holder of its own.
  template <typename E>
  requires std::derived_from<E, Emitter>
  void addEmitter(const E& emitter) {
    std::unique_ptr<poly_base<Emitter>> holder = std::make_unique<poly_object<Emitter, E>>(emitter);
    addEmitter(std::move(holder));
  }
  void addParticle(std::unique_ptr<Particle> particle, Layer layer);

  void update(int tick);
  void drawBack(int tick, float fraction);
  void drawFront(int tick, float fraction);

  int emitterCount() const { return static_cast<int>(emitters.size()); }
  int particleCount() const { return static_cast<int>(particles.size()); }
  int layerCount(Layer layer) const { return static_cast<int>((layer == Back ? back : front).size()); }

private:
  std::map<std::string, FrameSet*> pictures;
  std::list<std::unique_ptr<poly_base<Emitter>>> emitters;
  std::list<std::unique_ptr<Particle>> particles;
  std::list<Particle*> back;
  std::list<Particle*> front;
};

}  // namespace kestrune
