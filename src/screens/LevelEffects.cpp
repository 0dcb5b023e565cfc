/*
 * Makes a particle system, registers seven level pictures with it by name and builds the effects
 * on top. The picture pointers are read only once, here, so art must be loaded first.
 */
#include "screens/LevelEffects.h"

#include "gameplay/draw/ParticleEffects.h"
#include "render/ParticleSystem.h"
#include "screens/LevelArt.h"

namespace brinzel {

LevelEffects::LevelEffects(const LevelArt* art) : system(std::make_unique<kestrune::ParticleSystem>()) {
  if (art) {
    system->registerPicture("bubble", art->bubble);
    system->registerPicture("bone", art->bone);
    system->registerPicture("scale", art->scale);
    system->registerPicture("sparkle", art->sparkle);
    system->registerPicture("explosion", art->explosion);
    system->registerPicture("trails", art->torpedoTrail);
    system->registerPicture("spike_explosion", art->spikeExplosion);
  }
  // Built even without art; the system then simply has no pictures registered.
  effects = std::make_unique<ParticleEffects>(*system);
}

LevelEffects::~LevelEffects() = default;

}  // namespace brinzel
