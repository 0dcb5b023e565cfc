/*
 * Checks the game's particles in three ways: emitters run through a ParticleSystem, single
 * particles stepped by hand, and a star drawn to a recording device. An emitter is driven by the
 * system's numbered updates, and the tests read back its particle, layer and emitter counts. A
 * lone particle's update returns true while it lives and false on the update that ends it. Tests
 * that may depend on chance seed std::rand first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "render/RenderFixture.h"
#include "gameplay/draw/particles/BoneParticle.h"
#include "gameplay/draw/particles/BubbleParticle.h"
#include "gameplay/draw/particles/ExplosionParticle.h"
#include "gameplay/draw/particles/FoamParticle.h"
#include "gameplay/draw/particles/ScaleParticle.h"
#include "gameplay/draw/particles/SpikeExplosionParticle.h"
#include "gameplay/draw/particles/TrailParticle.h"
#include "gameplay/draw/particles/BubbleEmitter.h"
#include "render/DrawBuffer.h"
#include "gameplay/draw/particles/ExplosionEmitter.h"
#include "gameplay/draw/particles/FoamEmitter.h"
#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/ParticleSystem.h"
#include "render/RenderFraction.h"
#include "gameplay/draw/particles/ScaleEmitter.h"
#include "gameplay/draw/particles/StarParticle.h"

using namespace brinzel;
using namespace kestrune;

namespace {

TEST(GameParticles, BubbleEmitterBurstsEveryEighthTickForItsCount) {
  std::srand(1);
  ParticleSystem system;
  system.addEmitter(BubbleEmitter(12, 100.0f, 100.0f));
  std::vector<int> counts;
  for (int tick = 1; tick <= 12; ++tick) {
    system.update(tick);
    counts.push_back(system.particleCount());
    // The emitter's count is spent one per update, burst or not, so a count of 12 removes it
    // during update 12.
    EXPECT_EQ(system.emitterCount(), tick < 12 ? 1 : 0) << tick;
  }
  // Bursts on updates 1 and 9; each bubble lives 10 updates, the first of
  // them in the tick it was born.
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1}));
  // The survivor is the bubble from update 9; the first one ended on update 10.
  EXPECT_EQ(system.layerCount(ParticleSystem::Back), 1);
}

TEST(GameParticles, BurstSizesOfEachEmitterKind) {
  struct Case {
    std::function<void(ParticleSystem&)> add;
    int afterFirstTick;
    int emittersAfterTwoTicks;
    ParticleSystem::Layer layer;
  };
  // The explosion emitter's second argument sets the burst size: 0.33 gives 3 particles and 1.5
  // gives 18.
  const Case cases[] = {
      {[](ParticleSystem& s) { s.addEmitter(FoamEmitter(2, 0.0f, 0.0f)); }, 10, 0, ParticleSystem::Back},
      {[](ParticleSystem& s) { s.addEmitter(ExplosionEmitter(3, 0.33f, 0.0f, 0.0f)); }, 3, 1, ParticleSystem::Back},
      {[](ParticleSystem& s) { s.addEmitter(ExplosionEmitter(3, 1.5f, 0.0f, 0.0f)); }, 18, 1, ParticleSystem::Back},
      {[](ParticleSystem& s) { s.addEmitter(ScaleEmitter(3, 0xFF8040u, 0.0f, 0.0f)); }, 24, 1, ParticleSystem::Front},
  };
  for (const Case& c : cases) {
    ParticleSystem system;
    c.add(system);
    system.update(1);
    EXPECT_EQ(system.particleCount(), c.afterFirstTick);
    EXPECT_EQ(system.layerCount(c.layer), c.afterFirstTick);
    system.update(2);
    EXPECT_EQ(system.particleCount(), c.afterFirstTick);  // no second burst yet
    // A count of 2 is used up by the second update, while a count of 3 leaves the emitter one
    // more.
    EXPECT_EQ(system.emitterCount(), c.emittersAfterTwoTicks);
  }
}

TEST(GameParticles, BoneWaitsOneTickThenFallsAndBouncesOffTheWall) {
  BoneParticle bone(30.0f, 100.0f, -8.0f, -2.0f, 0, nullptr);
  EXPECT_TRUE(bone.update());
  EXPECT_FLOAT_EQ(bone.x, 30.0f);
  EXPECT_FLOAT_EQ(bone.y, 100.0f);
  EXPECT_TRUE(bone.update());
  // The plain move would reach 30 - 8 = 22; the wall stops the bone at 24 and turns its speed
  // around.
  EXPECT_FLOAT_EQ(bone.x, 24.0f);
  EXPECT_FLOAT_EQ(bone.vx, 8.0f);
  EXPECT_FLOAT_EQ(bone.y, 98.0f);
  // The height moves by the old speed, 100 - 2 = 98, and only then does gravity add 0.5.
  EXPECT_FLOAT_EQ(bone.vy, -1.5f);
  BoneParticle falling(300.0f, 599.0f, 0.0f, 2.0f, 0, nullptr);
  // The waiting tick leaves y at 599, so the drop to 601 and the end come on the second update.
  EXPECT_TRUE(falling.update());
  EXPECT_FALSE(falling.update());  // below the screen
}

TEST(GameParticles, DyingStarsFlicker) {
  platform::RecordingDevice device;
  rendertest::applyDefaults(device);
  Graphics2D graphics(device);
  Parcel pack = rendertest::parcel({{"sparkle.png", rendertest::solidPng(16, 16)}});
  graphics.setParcel(&pack);
  FrameSet* sparkle = graphics.createFrameSet("sparkle.png", 1, 16, 16);
  graphics.loadQueued();

  std::srand(7);
  StarParticle star(100.0f, 100.0f, 1.0f, 1.0f, sparkle);
  star.life = 1;
  star.initialLife = 20;  // f = 0.05: in the last third
  // This value lives outside the test, so it is set here instead of being inherited from whatever
  // ran earlier.
  particleFraction = 0.0f;
  graphics.resetStatistics();
  for (int i = 0; i < 2000; ++i) star.draw();
  graphics.flush();
  const double drawn = graphics.quadCount() / 2000.0;
  // Each drawn star is one quad, so the ratio is the share of draws not skipped. The tolerance
  // allows for std::rand differing between platforms.
  EXPECT_NEAR(drawn, 0.6, 0.05);

  star.life = 20;  // full life: always drawn
  // Without this reset the quads of the first 2000 draws would still be counted.
  graphics.resetStatistics();
  for (int i = 0; i < 100; ++i) star.draw();
  graphics.flush();
  EXPECT_EQ(graphics.quadCount(), 100);
}

// How many updates each kind lives (the last one reports death) and how it
// moves on its first update.
TEST(GameParticles, LifetimesAndFirstStepOfEachKind) {
  std::srand(3);
  auto trail = std::make_unique<TrailParticle>(10.0f, 20.0f, 0.5f, nullptr);
  // The starting age shortens the life: age 5 would leave 24 updates. It must be read before the
  // pointer is moved into the table.
  const int trailLife = 29 - trail->age;
  struct Case {
    const char* kind;
    std::unique_ptr<Particle> particle;
    int updates;
  };
  // The null frame sets are enough because these particles are updated but not drawn.
  Case cases[] = {
      {"bubble", std::make_unique<BubbleParticle>(0.0f, 0.0f, 1.0f, 1.0f, 0.33f, 10, nullptr), 10},
      {"foam", std::make_unique<FoamParticle>(0.0f, 0.0f, 1.0f, 1.0f, 0.33f, 12, nullptr), 12},
      {"explosion", std::make_unique<ExplosionParticle>(0.0f, 0.0f, 1.0f, nullptr), 20},
      {"trail", std::move(trail), trailLife},
      {"scale", std::make_unique<ScaleParticle>(0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFu, nullptr), 15},
      {"spike", std::make_unique<SpikeExplosionParticle>(0.0f, 0.0f, nullptr), 20},
  };
  for (Case& c : cases) {
    // Starts at 1 to count the final update, which returns false and skips the loop body: nine
    // true results and one false make 10.
    int updates = 1;
    while (c.particle->update()) ++updates;
    EXPECT_EQ(updates, c.updates) << c.kind;
  }

  BubbleParticle bubble(100.0f, 50.0f, -0.5f, -0.25f, 0.33f, 10, nullptr);
  bubble.update();
  EXPECT_FLOAT_EQ(bubble.x, 99.5f);
  // Drag of one percent applies after the move: x used the full -0.5, then the speed became -0.5 x
  // 0.99.
  EXPECT_FLOAT_EQ(bubble.vx, -0.495f);
  EXPECT_FLOAT_EQ(bubble.scale, 0.33f + 1.0f / 7.0f);  // grows by (life / 10) / 7 before counting down
  bubble.update();
  EXPECT_FLOAT_EQ(bubble.scale, 0.33f + 1.0f / 7.0f + 0.9f / 7.0f);

  FoamParticle foam(0.0f, 0.0f, 3.0f, 0.0f, 0.33f, 12, nullptr);
  foam.update();
  EXPECT_FLOAT_EQ(foam.vx, 2.94f);
  // Foam grows by life / 60 with the life before it counts down, here 12 / 60 = 0.2.
  EXPECT_FLOAT_EQ(foam.scale, 0.33f + 12.0f / 60.0f);

  TrailParticle drifting(10.0f, 20.0f, 0.5f, nullptr);
  drifting.update();
  EXPECT_FLOAT_EQ(drifting.x, 10.31f);
  EXPECT_FLOAT_EQ(drifting.y, 20.0f);
  // The scale is checked as a range, not as one exact value.
  EXPECT_GE(drifting.scale, 0.5f);
  EXPECT_LT(drifting.scale, 1.0f);
}

}  // namespace
