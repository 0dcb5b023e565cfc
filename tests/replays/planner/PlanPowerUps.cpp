// Plans the power-up game of tests/replays: plays whole games headless with
// a player that sees everything (it steers under the lowest falling
// power-up, sweeps and fires otherwise, and fires a collected weapon soon
// after it arrives), for a range of seeds, and writes the host script of
// the seed that catches every kind soonest. The script times its input from
// the game's own recorder batches (one "playData" every 20 ticks), so the
// real host stays close to the plan while no tick comes late; on a loaded
// machine some do, and from the first one the game goes its own way. The
// golden recording is what the real host then played, not this plan.
//
//   plan_power_ups FIRST_SEED LAST_SEED > power_ups.script
//   tests/replays/record.py --time-scale 0.1 --quit-after 2400 power_ups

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
#include "gameplay/LevelTable.h"
#include "gameplay/Playfield.h"
#include "gameplay/Submarine.h"

using namespace brinzel;

namespace {

struct Input {
  int x, y, buttons;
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
};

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
      if (!sub.queue().empty() && tick - rightDownAt > 30) {
        rightDownAt = tick;
        fired.insert(sub.queue().front().name);
      }
      if (tick - rightDownAt < 2) buttons = 2;
      int y = 505;
      // While a level starts and ends, the pointer rests where the "Dive!"
      // button was: the host posts some of these ticks' input early, during
      // the map between two levels, and the submarine rises towards it.
      if (level.ticks() < 25 || level.isLevelOver()) x = 368, y = 510, buttons = 0;
      plan.inputs.push_back({x, y, buttons});
      outcome = level.tick(x, y, buttons & 1, buttons & 2);
      ++tick;
      if (plan.allKindsAt < 0 && catches.kinds.size() == 4 && fired.size() >= 3) plan.allKindsAt = tick;
    }
  }
  return plan;
}

// n ticks after a mark, written a third of a tick short: a whole number of
// ticks, summed in milliseconds, can round past the tick it means.
std::string delay(int n) {
  if (n == 0) return "0t";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1fms", n * 1000.0 / 30.0 - 10.0);
  return buffer;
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
  std::fprintf(stderr, "seed %d: every kind caught and fired by tick %d\n", bestSeed, best.allKindsAt);
  std::printf("# seed %d\n", bestSeed);
  std::printf(
      "# Every power-up kind: planned by tests/replays/planner for this seed (every\n"
      "# kind caught and each weapon fired by tick %d), steering under falling\n"
      "# power-ups; then it quits from the menu bar. Each tick's input is\n"
      "# posted the tick before it, counted from the recorder batch that came\n"
      "# before; record it slowly (time scale 0.1) so that no tick is late.\n",
      best.allKindsAt);
  std::printf(
      "titleButtons move 504 390\n+2t click left\npage1+1000ms click left\n"
      "page2+1000ms move 368 510\n+2t click left\n");
  Input last_{-1, -1, 0};
  // Once every kind is in, the player quits from the menu bar: the game ends
  // there, with its quit report and its final score, instead of playing the
  // clock out at the slow speed the recording needs.
  const std::size_t end = std::min(best.inputs.size(), static_cast<std::size_t>(best.allKindsAt + 30));
  for (std::size_t i = 20; i < end; ++i) {
    // Sample i is recorded `after` + 1 ticks after the tick that sent batch
    // `batch` (the event playData#batch+1: the title's text comes first);
    // input posted once the host sees a tick begin is read in the next.
    const int t = static_cast<int>(i);
    const int batch = t / 20;
    const int after = t % 20;
    const Input& in = best.inputs[i];
    std::string lines;
    char buffer[96];
    if (in.x != last_.x || in.y != last_.y) {
      std::snprintf(buffer, sizeof buffer, "move %d %d", in.x, in.y);
      lines = buffer;
    }
    for (int b = 0; b < 2; ++b) {
      const bool now = (in.buttons >> b) & 1, before = (last_.buttons >> b) & 1;
      if (now == before) continue;
      std::snprintf(buffer, sizeof buffer, "%s %s", now ? "press" : "release", b ? "right" : "left");
      if (!lines.empty()) {
        std::printf("playData#%d+%s %s\n", batch + 1, delay(after).c_str(), lines.c_str());
      }
      lines = buffer;
    }
    if (!lines.empty()) std::printf("playData#%d+%s %s\n", batch + 1, delay(after).c_str(), lines.c_str());
    last_ = in;
  }
  std::printf(
      "playData#%d+0t release left\n+0t release right\n"
      "+2t move 730 560\n+2t click left\n+10t move 730 26\n+2t click left\n",
      static_cast<int>(end / 20) + 1);
  return 0;
}
