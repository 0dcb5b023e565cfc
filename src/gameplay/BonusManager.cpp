/*
 * Spawns bonuses, steps them and reports their collection and expiry. overlapping marks the caught
 * ones dead and returns them, collect queues the effect and tells the listeners, and the next
 * update erases the dead objects, so collect has to come before that update. Launch speeds come
 * from the seeded generator, while angles and sparkles use other sources and leave its sequence
 * alone.
 */
#include "gameplay/BonusManager.h"

#include <cstdlib>
#include <numbers>

#include "gameplay/BonusListener.h"
#include "gameplay/DepthCharge.h"
#include "gameplay/EffectSink.h"
#include "gameplay/GameplayArt.h"
#include "gameplay/PowerUp.h"
#include "gameplay/Seashell.h"
#include "gameplay/SoundPlayer.h"
#include "gameplay/VisualRandom.h"
#include "gameplay/Vortex.h"

namespace brinzel {

namespace {
// Only drawing depends on the start angle, so it comes from the visual generator.
float randomAngle() { return visualUnit() * 2.0f * std::numbers::pi_v<float>; }
}  // namespace

BonusManager::BonusManager(SoundPlayer* sounds_, const GameplayArt* art_, EffectSink* effects_, int powerUps,
                           std::uint32_t seed)
    : powerUpsCreated(powerUps), sounds(sounds_), art(art_), random(seed), effects(effects_) {}

BonusManager::~BonusManager() = default;

void BonusManager::launch(Bonus& b) {
  const int r1 = random.nextInt(0xffff);
  const int r2 = random.nextInt(0xffff);
  // In 1/65536 pixel: r1 = 0 gives -2.5 pixels per tick sideways and an r1 near 0xffff about +2.5.
  // Upward speed runs from 2 to about 6.
  b.vx = (r1 * 10 - 0x50000) / 2;
  b.vy = -4 * r2 - 0x20000;
}

void BonusManager::spawnSeashell(int grade, int x, int y) {
  if (!spawning) return;
  // The grade indexes the seashell pictures, so it is held to 0 to 4.
  grade = grade < 0 ? 0 : grade > 4 ? 4 : grade;
  auto s = std::make_unique<Seashell>(x, y, art ? art->seashells[static_cast<std::size_t>(grade)] : nullptr,
                                      randomAngle(), grade);
  launch(*s);
  s->sparklePicture = art ? art->powerupSparkle : nullptr;
  bonuses.push_back(std::move(s));
}

void BonusManager::spawnPowerUp(int x, int y, int value) {
  if (!spawning) return;
  const int r1 = random.nextInt(0xffff);
  const int r2 = random.nextInt(0xffff);
  // Past 900 slowdowns no more are handed out.
  const int kinds = powerUpsCreated > 899 ? 3 : 4;
  // Adding kinds again keeps a negative value in range: -1 with four kinds gives 3. With three
  // kinds, index 3, the slowdown, cannot come up.
  const auto kind = static_cast<PowerUp::Kind>(((value % kinds) + kinds) % kinds);
  const kestrune::FrameSet* pictures[4] = {nullptr, nullptr, nullptr, nullptr};
  if (art) {
    pictures[0] = art->cursorHeavy;
    pictures[1] = art->cursorShark;
    pictures[2] = art->cursorSpike;
    pictures[3] = art->cursorSlowdown;
  }
  if (kind == PowerUp::Slowdown) powerUpsCreated += 1;
  auto p = std::make_unique<PowerUp>(kind, x, y, pictures[kind], randomAngle());
  p->vx = (r1 * 10 - 0x50000) / 2;
  p->vy = -4 * r2 - 0x20000;
  p->sparklePicture = art ? art->powerupSparkle : nullptr;
  bonuses.push_back(std::move(p));
}

void BonusManager::spawnSpecial(int x, int y, int value) {
  if (!spawning) return;
  // Two results are drawn and dropped, as many draws as the other spawns make; removing them would
  // change what later spawns get.
  random.next();
  random.next();
  if (value > 5119) {
    bonuses.push_back(std::make_unique<DepthCharge>(x, y, art ? art->depthCharge : nullptr, randomAngle(), submarine,
                                                    sounds, effects));
  } else {
    bonuses.push_back(std::make_unique<Vortex>(x, y, art ? art->vortex : nullptr, randomAngle(), shots));
    if (sounds) sounds->play("vortex", 1.0f, 1.0f);
  }
}

void BonusManager::update(int tick) {
  for (auto it = bonuses.begin(); it != bonuses.end();) {
    Bonus& b = **it;
    b.update(tick);
    if (!b.alive) {
      // This frees the bonus, so pointers handed out by overlapping end here.
      it = bonuses.erase(it);
      continue;
    }
    if (!b.hazard && effects) {
      const int ox = std::rand() % 9 - 4;
      const int oy = std::rand() % 9 - 4;
      const float vx = visualUnit() * 8.0f - 4.0f;
      const float vy = visualUnit() * 8.0f - 4.0f;
      effects->star(static_cast<float>(b.x + ox), static_cast<float>(b.y + oy), vx, vy);
    }
    ++it;
  }
  for (auto it = effectQueue.begin(); it != effectQueue.end();) {
    // Tested before counting down, so a duration of 2 drops to 1, then 0, and expires on the third
    // update; a duration of 0 expires on the next one.
    if (it->ticksLeft == 0) {
      const std::string name = it->name;
      it = effectQueue.erase(it);
      // Looping over a copy lets a listener add or clear listeners during the call.
      for (BonusListener* l : std::vector<BonusListener*>(listeners.begin(), listeners.end())) l->onBonusExpired(name);
    } else {
      it->ticksLeft -= 1;
      ++it;
    }
  }
}

void BonusManager::render(SpriteDrawer& drawer, float fraction) const {
  for (const auto& b : bonuses) b->render(drawer, fraction);
}

std::vector<Bonus*> BonusManager::overlapping(const kestrune::Rectangle2D& r) {
  std::vector<Bonus*> found;
  for (auto& b : bonuses) {
    if (!b->collectible() || !b->alive) continue;
    // The rectangle takes y before x: top, left, bottom, right.
    kestrune::Rectangle2D box(b->y - 20, b->x - 20, b->y + 20, b->x + 20);
    if (box.overlaps(r)) {
      // Marked at once so that a second query cannot return it; the object itself lives until
      // update.
      b->alive = false;
      found.push_back(b.get());
    }
  }
  return found;
}

void BonusManager::collect(Bonus* bonus) {
  effectQueue.push_back({bonus->duration(), bonus->name()});
  if (sounds) sounds->play("pickup", 1.0f, 1.0f);
  const std::string name = bonus->name();
  for (BonusListener* l : std::vector<BonusListener*>(listeners.begin(), listeners.end()))
    l->onBonusCollected(name, bonus);
}

int BonusManager::countPending() const {
  int n = 0;
  for (const auto& b : bonuses)
    if (b->pending) ++n;
  return n;
}

}  // namespace brinzel
