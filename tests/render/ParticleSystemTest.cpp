/*
 * Ticks a particle system by hand, with stubs that count updates in an integer owned by the test.
 * Emitters run before particles within a tick, and a particle whose update returns false leaves
 * both the list and its layer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "render/Particle.h"
#include "render/ParticleSystem.h"
#include "render/SimpleParticle.h"

using namespace kestrune;

namespace {

struct Counting : Particle {
  explicit Counting(int& updates) : Particle(0, 0, nullptr), updates(updates) {}
  // Returns true for the first two updates and false for the third.
  bool update() override { return ++updates < 3; }
  int& updates;
};

struct Spawner : Emitter {
  Spawner(int& updates) : Emitter(1), updates(&updates) {}
  bool update(int) override {
    system->addParticle(std::make_unique<Counting>(*updates), ParticleSystem::Front);
    return stillAlive();
  }
  int* updates;
};

TEST(ParticleSystem, ParticlesSpawnedThisTickAreUpdatedThisTick) {
  int updates = 0;
  ParticleSystem system;
  system.addEmitter(Spawner(updates));
  system.update(1);
  EXPECT_EQ(updates, 1);
  // The emitter was built with a life of 1, so it is gone after one tick.
  EXPECT_EQ(system.emitterCount(), 0);
  system.update(2);
  system.update(3);  // third update reports death: removed from list and layer
  EXPECT_EQ(system.particleCount(), 0);
  EXPECT_EQ(system.layerCount(ParticleSystem::Front), 0);
}

TEST(ParticleSystem, SimpleParticleLivesItsUpdates) {
  SimpleParticle particle(0.0f, 0.0f, 7, nullptr);
  // Starts at 1 because the final update, which returns false, is not counted by the loop.
  int updates = 1;
  while (particle.update()) ++updates;
  EXPECT_EQ(updates, 7);
}

}  // namespace
