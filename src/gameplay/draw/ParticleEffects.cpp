/*
 * Translates each effect request into an object of the particle system, which takes ownership of
 * it. Effects that last a number of ticks become emitters and go through emit(), while single ones
 * become one particle placed in the front or back layer. Nothing is kept here but the reference to
 * the system, which must outlive this object.
 */
#include "gameplay/draw/ParticleEffects.h"

#include <memory>

#include "render/BoneParticle.h"
#include "render/BubbleEmitter.h"
#include "render/ExplosionEmitter.h"
#include "render/FoamEmitter.h"
#include "render/ParticleSystem.h"
#include "render/ScaleEmitter.h"
#include "render/SpikeExplosionParticle.h"
#include "render/StarParticle.h"
#include "render/TrailParticle.h"

namespace brinzel {

using kestrune::ParticleSystem;

namespace {
// Hand the system a holder of the base type, so the non-template overload takes it.
template <typename E>
void emit(ParticleSystem& system, const E& emitter) {
  // The emitter is copied into the holder, so callers may pass a temporary. Declaring the variable
  // with the base type matters: with auto it would keep the derived type.
  std::unique_ptr<kestrune::poly_base<kestrune::Emitter>> holder =
      std::make_unique<kestrune::poly_object<kestrune::Emitter, E>>(emitter);
  system.addEmitter(std::move(holder));
}
}  // namespace

void ParticleEffects::scales(float x, float y, std::uint32_t colour, int ticks) {
  emit(particles, kestrune::ScaleEmitter(ticks, colour, x, y));
}

void ParticleEffects::bubbles(float x, float y, int ticks) { emit(particles, kestrune::BubbleEmitter(ticks, x, y)); }

void ParticleEffects::foam(float x, float y, int ticks) { emit(particles, kestrune::FoamEmitter(ticks, x, y)); }

void ParticleEffects::explosion(float x, float y, int ticks, float size) {
  emit(particles, kestrune::ExplosionEmitter(ticks, size, x, y));
}

void ParticleEffects::bone(float x, float y, float vx, float vy, int frame) {
  // The picture is looked up by name on each call, so it must be registered before the first bone
  // is requested.
  particles.addParticle(std::make_unique<kestrune::BoneParticle>(x, y, vx, vy, frame, particles.picture("bone")),
                        ParticleSystem::Front);
}

void ParticleEffects::trail(float x, float y, float rotation) {
  // Trails go to the back layer, unlike the other particles made here.
  particles.addParticle(std::make_unique<kestrune::TrailParticle>(x, y, rotation, particles.picture("trails")),
                        ParticleSystem::Back);
}

void ParticleEffects::star(float x, float y, float vx, float vy) {
  particles.addParticle(std::make_unique<kestrune::StarParticle>(x, y, vx, vy, particles.picture("sparkle")),
                        ParticleSystem::Front);
}

void ParticleEffects::spikeExplosion(float x, float y) {
  particles.addParticle(std::make_unique<kestrune::SpikeExplosionParticle>(x, y, particles.picture("spike_explosion")),
                        ParticleSystem::Front);
}

}  // namespace brinzel
