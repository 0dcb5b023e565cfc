/*
 * Runs emitters and particles once per tick and draws the survivors from two layer lists.
 * Ownership lies in the particle list, while each layer list holds plain pointers to the same
 * objects, so both must change together. Tick and fraction travel to the particles through
 * globals, because their update() and draw() take no arguments.
 */
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cstdlib>

namespace kestrune {

float particleFraction = 0.0f;
int particleTick = 0;

// The largest result is 32767 / 32768, so 1 is never returned.
float particleRandom() { return static_cast<float>(std::rand() % 32768) / 32768.0f; }

ParticleSystem::~ParticleSystem() {
  back.clear();
  front.clear();
  particles.clear();
  emitters.clear();
}

void ParticleSystem::registerPicture(const std::string& name, FrameSet* frames) { pictures.emplace(name, frames); }

FrameSet* ParticleSystem::picture(const std::string& name) const {
  auto it = pictures.find(name);
  return it == pictures.end() ? nullptr : it->second;
}

void ParticleSystem::addEmitter(std::unique_ptr<poly_base<Emitter>> holder) {
  if (!holder) return;
  // The back pointer is set before the first update, since emitters use it to find pictures and
  // add particles.
  holder->get()->system = this;
  emitters.push_back(std::move(holder));
}

void ParticleSystem::addParticle(std::unique_ptr<Particle> particle, Layer layer) {
  if (!particle) return;
  (layer == Back ? back : front).push_back(particle.get());
  particles.push_back(std::move(particle));
}

void ParticleSystem::update(int tick) {
  // Emitters run first; one that returns false is destroyed at once, but the particles it added
  // live on.
  for (auto it = emitters.begin(); it != emitters.end();) {
    if ((*it)->get()->update(tick)) ++it;
    else it = emitters.erase(it);
  }
  particleTick = tick;
  particleFraction = 0.0f;
  // Particles spawned by the emitters above are already in the list and get
  // their first update in this same tick.
  for (auto it = particles.begin(); it != particles.end();) {
    Particle* p = it->get();
    if (p->update()) {
      ++it;
      continue;
    }
    // The pointer leaves its layer before the owner is erased, or the next draw would follow a
    // dangling pointer.
    auto inBack = std::find(back.begin(), back.end(), p);
    if (inBack != back.end()) back.erase(inBack);
    else front.remove(p);
    it = particles.erase(it);
  }
}

void ParticleSystem::drawBack(int tick, float fraction) {
  particleTick = tick;
  particleFraction = fraction;
  for (Particle* p : back) p->draw();
}

void ParticleSystem::drawFront(int tick, float fraction) {
  particleTick = tick;
  particleFraction = fraction;
  for (Particle* p : front) p->draw();
}

}  // namespace kestrune
