/*
 * Declares the owner of the bonuses in play and of the queue of running effects. Callers spawn
 * bonuses, step them with update, ask overlapping what was caught and pass each result to collect.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/Random.h"
#include "common/Rectangle2D.h"
#include "gameplay/Bonus.h"

namespace brinzel {

class BonusListener;
class EffectSink;
class ShotManager;
class SoundPlayer;
class SpriteDrawer;
class Submarine;
struct GameplayArt;

// Creates, moves and draws the bonuses, and tells its listeners when one is
// collected and when its effect ends.
class BonusManager {
public:
  BonusManager(SoundPlayer* sounds, const GameplayArt* art, EffectSink* effects, int powerUpsCreated,
               std::uint32_t seed);
  ~BonusManager();
  BonusManager(const BonusManager&) = delete;
  BonusManager& operator=(const BonusManager&) = delete;

  // A depth charge receives this pointer when it spawns, so a later change does not reach those
  // already sinking.
  void setSubmarine(Submarine* s) { submarine = s; }
  void setShots(ShotManager* s) { shots = s; }

  void spawnSeashell(int grade, int x, int y);
  void spawnPowerUp(int x, int y, int value);
  void spawnSpecial(int x, int y, int value);
  void update(int tick);
  void render(SpriteDrawer& drawer, float fraction) const;
  // Marks the bonuses it returns as dead; the pointers hold until the next update.
  std::vector<Bonus*> overlapping(const kestrune::Rectangle2D& r);
  void collect(Bonus* bonus);
  int countPending() const;
  void addListener(BonusListener* l) { listeners.insert(l); }
  void clearListeners() { listeners.clear(); }

  const std::list<std::unique_ptr<Bonus>>& bonusList() const { return bonuses; }

  // Counts slowdowns alone; the other kinds leave it unchanged.
  int powerUpsCreated;
  // While false, the three spawn methods return without drawing random numbers.
  bool spawning = true;

private:
  struct Effect {
    // Updates left before the one that reports the expiry.
    int ticksLeft;
    std::string name;
  };
  void launch(Bonus& b);

  SoundPlayer* sounds;
  const GameplayArt* art;
  kestrune::Random random;
  std::list<std::unique_ptr<Bonus>> bonuses;
  EffectSink* effects;
  Submarine* submarine = nullptr;
  ShotManager* shots = nullptr;
  std::deque<Effect> effectQueue;
  // Not owned; being a set, it tells a listener once even if added twice.
  std::set<BonusListener*> listeners;
};

}  // namespace brinzel
