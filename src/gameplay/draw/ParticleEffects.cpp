/*
 * Each effect request takes one of two routes into the particle system. Lasting effects become
 * emitters, which the system updates tick by tick and which add their own particles in bursts.
 * One-off effects become a single particle, with its picture looked up by name here and its layer
 * chosen here. Nothing is kept between calls except the reference to the system, which must
 * outlive this object.
 */
#include "gameplay/draw/ParticleEffects.h"

#include <memory>

#include "gameplay/draw/particles/BoneParticle.h"
#include "gameplay/draw/particles/BubbleEmitter.h"
#include "gameplay/draw/particles/ExplosionEmitter.h"
#include "gameplay/draw/particles/FoamEmitter.h"
#include "render/ParticleSystem.h"
#include "gameplay/draw/particles/ScaleEmitter.h"
#include "gameplay/draw/particles/SpikeExplosionParticle.h"
#include "gameplay/draw/particles/StarParticle.h"
#include "gameplay/draw/particles/TrailParticle.h"

namespace brinzel {

using kestrune::ParticleSystem;

namespace {
// Hand the system a holder of the base type, so the non-template overload takes it.
template <typename E>
void emit(ParticleSystem& system, const E& emitter) {
  std::unique_ptr<kestrune::poly_base<kestrune::Emitter>> holder =
      std::make_unique<kestrune::poly_object<kestrune::Emitter, E>>(emitter);
  // The system takes ownership here, so holder is empty after this line.
  system.addEmitter(std::move(holder));
}
}  // namespace

// ticks becomes the emitter's count; colour is packed as 0xRRGGBB and tints the scales but not the
// sparkles.
void ParticleEffects::scales(float x, float y, std::uint32_t colour, int ticks) {
  emit(particles, ScaleEmitter(ticks, colour, x, y));
}

void ParticleEffects::bubbles(float x, float y, int ticks) { emit(particles, BubbleEmitter(ticks, x, y)); }

void ParticleEffects::foam(float x, float y, int ticks) { emit(particles, FoamEmitter(ticks, x, y)); }

// size sets the number of puffs, their spread and their scale together.
void ParticleEffects::explosion(float x, float y, int ticks, float size) {
  emit(particles, ExplosionEmitter(ticks, size, x, y));
}

// frame is only where the tumbling starts, so bones thrown together with different values do not
// turn in step.
void ParticleEffects::bone(float x, float y, float vx, float vy, int frame) {
  particles.addParticle(std::make_unique<BoneParticle>(x, y, vx, vy, frame, particles.picture("bone")),
                        ParticleSystem::Front);
}

void ParticleEffects::trail(float x, float y, float rotation) {
  particles.addParticle(std::make_unique<TrailParticle>(x, y, rotation, particles.picture("trails")),
                        ParticleSystem::Back);
}

void ParticleEffects::star(float x, float y, float vx, float vy) {
  particles.addParticle(std::make_unique<StarParticle>(x, y, vx, vy, particles.picture("sparkle")),
                        ParticleSystem::Front);
}

void ParticleEffects::spikeExplosion(float x, float y) {
  particles.addParticle(std::make_unique<SpikeExplosionParticle>(x, y, particles.picture("spike_explosion")),
                        ParticleSystem::Front);
}

}  // namespace brinzel
