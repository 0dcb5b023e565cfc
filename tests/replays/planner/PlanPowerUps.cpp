// Plans the power-up game of tests/replays: plays whole games headless with
// a player that sees everything (it steers under the lowest falling
// power-up, sweeps and fires otherwise, and fires a collected weapon soon
// after it arrives), for a range of seeds, and writes the plan of the seed
// that catches every kind and fires every weapon soonest, played on to the
// game's own end. The plan is a host event log of the game's recorder
// batches (what brinzel --replay plays back), so the real host can play it
// tick for tick at any speed; the golden recording is the log the real host
// then wrote, not this plan.
//
//   plan_power_ups FIRST_SEED LAST_SEED > tests/replays/power_ups.plan
//   tests/replays/record.py power_ups

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gameplay/Bonus.h"
#include "gameplay/BonusListener.h"
#include "gameplay/BonusManager.h"
#include "gameplay/HeavyTorpedoShot.h"
#include "gameplay/LevelTable.h"
#include "gameplay/Playfield.h"
#include "gameplay/SharkShot.h"
#include "gameplay/ShotManager.h"
#include "gameplay/SpikeShot.h"
#include "gameplay/Submarine.h"

using namespace brinzel;

namespace {

struct Input {
  int x, y, buttons, points;
};

struct Catches : BonusListener {
  void onBonusCollected(const std::string& name, Bonus*) override {
    if (name == "heavy_torpedo" || name == "shark_shot" || name == "spike_shot" || name == "slowdown")
      kinds.insert(name);
  }
  void onBonusExpired(const std::string&) override {}
  std::set<std::string> kinds;
};

bool isPowerUp(const Bonus& b) {
  const std::string n = b.name();
  return n == "heavy_torpedo" || n == "shark_shot" || n == "spike_shot" || n == "slowdown";
}

struct Plan {
  std::vector<Input> inputs;
  int allKindsAt = -1;  // tick by which every kind was caught and every weapon fired
  int score = 0;
};

// The special weapons among the shots in flight.
void weaponsFlying(const Playfield& level, std::set<std::string>& seen) {
  for (const auto& shot : level.shots()->shotList()) {
    if (dynamic_cast<const HeavyTorpedoShot*>(shot.get())) seen.insert("heavy");
    else if (dynamic_cast<const SharkShot*>(shot.get())) seen.insert("shark_shot");
    else if (dynamic_cast<const SpikeShot*>(shot.get())) seen.insert("spike_shot");
  }
}

Plan play(int seed) {
  Plan plan;
  GameTally tally;
  tally.seed = seed;
  LevelTable levels;
  Catches catches;
  std::set<std::string> fired;
  int tick = 0;
  int sweep = 16, direction = 1;
  int rightDownAt = -100;
  while (!tally.ended && tick < 20000) {
    Playfield level(tally, levels, LevelTable::levelCount, {});
    level.bonuses()->addListener(&catches);
    Playfield::Outcome outcome = Playfield::Outcome::Playing;
    while (outcome == Playfield::Outcome::Playing) {
      const Bonus* target = nullptr;
      for (const auto& b : level.bonuses()->bonusList())
        if (b->alive && isPowerUp(*b) && b->y > 150 && (!target || b->y > target->y)) target = b.get();
      int x;
      if (target) {
        x = target->x;
      } else {
        sweep += 12 * direction;
        if (sweep > 720 || sweep < 16) direction = -direction, sweep += 24 * direction;
        x = sweep;
      }
      int buttons = tick % 6 < 3 ? 1 : 0;
      const Submarine& sub = *level.submarine();
      if (!sub.queue().empty() && tick - rightDownAt > 30) rightDownAt = tick;
      // The torpedoes go first when both are due: hold them back while a
      // weapon waits for its turn.
      if (tick - rightDownAt < 24) buttons = tick - rightDownAt < 2 ? 2 : 0;
      int y = 505;
      // While a level starts and ends, the pointer rests mid-screen.
      if (level.ticks() < 25 || level.isLevelOver()) x = 368, y = 510, buttons = 0;
      const int before = tally.score;
      outcome = level.tick(x, y, buttons & 1, buttons & 2);
      plan.inputs.push_back({x, y, buttons, tally.score - before});
      weaponsFlying(level, fired);
      ++tick;
      if (plan.allKindsAt < 0 && catches.kinds.size() == 4 && fired.size() == 3) plan.allKindsAt = tick;
    }
  }
  if (!tally.ended) plan.allKindsAt = -1;  // no end of its own within the limit
  plan.score = tally.score;
  return plan;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plan_power_ups FIRST_SEED LAST_SEED\n");
    return 2;
  }
  const int first = std::atoi(argv[1]), last = std::atoi(argv[2]);
  int bestSeed = -1;
  Plan best;
  for (int seed = first; seed <= last; ++seed) {
    Plan plan = play(seed);
    if (plan.allKindsAt > 0 && (bestSeed < 0 || plan.allKindsAt < best.allKindsAt)) {
      bestSeed = seed;
      best = plan;
    }
  }
  if (bestSeed < 0) {
    std::fprintf(stderr, "no seed in %d..%d catches every kind\n", first, last);
    return 1;
  }
  std::fprintf(stderr, "seed %d: every kind caught and fired by tick %d; the game ends after %zu ticks with %d\n",
               bestSeed, best.allKindsAt, best.inputs.size(), best.score);
  // The host's game data line, then the recorder's batches of 20 ticks:
  // pointer differences, buttons and points, as the game sends them.
  std::printf("{\"t_ms\": 0, \"host\": \"game data randomseed=%d sfx=1\"}\n", bestSeed);
  int lastX = 0, lastY = 0;
  for (std::size_t i = 0; i < best.inputs.size(); i += 20) {
    std::string batch = "10,";
    for (std::size_t k = i; k < std::min(best.inputs.size(), i + 20); ++k) {
      const Input& in = best.inputs[k];
      if (k > i) batch += "/";
      batch += std::to_string(lastX - in.x) + "/" + std::to_string(lastY - in.y) + "/" + std::to_string(in.buttons) +
               "/" + std::to_string(in.points);
      lastX = in.x;
      lastY = in.y;
    }
    std::printf("{\"t_ms\": 0, \"event\": \"playData\", \"payload\": \"%s,0=0\"}\n", batch.c_str());
  }
  std::printf("{\"t_ms\": 0, \"event\": \"gameEnd\", \"payload\": \"%d\"}\n", best.score);
  return 0;
}
