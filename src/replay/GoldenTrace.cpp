/*
 * Condenses a replay into a trace, writes it as text, reads it back and names the first difference
 * between two traces. record() hands GameReplay::run two callbacks: one takes a digest and counts
 * shots after every tick, the other hooks a bonus counter into each new Playfield. A divergence
 * found by the replay is not stored in the trace. text() and parse() share one line format and
 * must change together.
 */
#include "replay/GoldenTrace.h"

#include <sstream>

#include "gameplay/BonusListener.h"
#include "gameplay/BonusManager.h"
#include "gameplay/HeavyTorpedoShot.h"
#include "gameplay/Playfield.h"
#include "gameplay/SharkShot.h"
#include "gameplay/ShotManager.h"
#include "gameplay/SpikeShot.h"
#include "replay/GameReplay.h"

namespace brinzel::replay {

namespace {

// Counts straight into the map it is given, so that map must outlive it. One instance listens to
// every level of a recording, which makes the counts add up over the whole game.
class CatchCounter : public BonusListener {
public:
  explicit CatchCounter(std::map<std::string, int>& counts) : counts(counts) {}
  void onBonusCollected(const std::string& name, Bonus*) override { counts[name] += 1; }
  void onBonusExpired(const std::string&) override {}

private:
  std::map<std::string, int>& counts;
};

// The returned words become keys in the golden text, so changing one changes the trace. A shot
// that matches none of the three casts counts as "normal".
const char* weaponOf(const Shot& shot) {
  if (dynamic_cast<const HeavyTorpedoShot*>(&shot)) return "heavy";
  if (dynamic_cast<const SharkShot*>(&shot)) return "shark_shot";
  if (dynamic_cast<const SpikeShot*>(&shot)) return "spike_shot";
  return "normal";
}

}  // namespace

GoldenTrace GoldenTrace::record(const RecordedGame& game, int seed) {
  GoldenTrace trace;
  trace.seed = seed;
  Checkpoint last;
  CatchCounter counter(trace.collected);
  bool won = false;
  // Shots by weapon in the tick before: a rise counts as shots fired (by
  // count, not by address, so that every allocator gives the same figures).
  std::map<std::string, int> flying;
  const ReplayResult result = GameReplay::run(
      game, seed,
      [&](int tick, const Playfield& level) {
        std::map<std::string, int> now;
        for (const auto& shot : level.shots()->shotList()) now[weaponOf(*shot)] += 1;
        // With 2 normal shots before and 4 now, 2 are added. If one disappears in the same tick as
        // another is fired, the count stays level and nothing is added. A weapon not seen before
        // starts from 0.
        for (const auto& [weapon, count] : now)
          if (count > flying[weapon]) trace.fired[weapon] += count - flying[weapon];
        flying = std::move(now);
        // Kept on every tick because the Playfield no longer exists when the final checkpoint is
        // added after the run.
        last = {tick, level.tally().level, PlayfieldDigest::of(level)};
        if (tick % interval == 0) trace.checkpoints.push_back(last);
        won = level.tally().won != 0;
      },
      [&](Playfield& level) {
        level.bonuses()->addListener(&counter);
        // The new level starts its own count. Shots left over from the old level would otherwise
        // hide shots fired in the first tick of this one.
        flying.clear();
      });
  // A game of 250 ticks gives checkpoints at 100, 200 and 250; one of 200 ticks already has its
  // last. Tick 0 means that nothing was played.
  if (last.tick != 0 && last.tick % interval != 0) trace.checkpoints.push_back(last);
  trace.finalScore = result.finalScore;
  trace.levelsPlayed = static_cast<int>(result.levels.size());
  trace.won = won;
  return trace;
}

// The maps iterate in key order, so equal traces give identical text.
std::string GoldenTrace::text() const {
  std::string out = "seed " + std::to_string(seed) + "\nfinal " + std::to_string(finalScore) + "\n";
  out += "levels " + std::to_string(levelsPlayed) + (won ? " won" : " lost") + "\n";
  out += "collected";
  for (const auto& [name, count] : collected) out += " " + name + "=" + std::to_string(count);
  out += "\nfired";
  for (const auto& [name, count] : fired) out += " " + name + "=" + std::to_string(count);
  out += "\n";
  for (const Checkpoint& c : checkpoints)
    out += "tick " + std::to_string(c.tick) + " level " + std::to_string(c.level) + " " + c.digest.text() + "\n";
  return out;
}

bool GoldenTrace::parse(const std::string& text, GoldenTrace& out, std::string& reason) {
  // The result is reset first and filled line by line, so after a false return it may hold part of
  // the text.
  out = GoldenTrace{};
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool seedSeen = false, finalSeen = false;
  while (std::getline(in, line)) {
    ++number;
    // Blank lines and lines starting with # are skipped but still counted, so the number in the
    // reason matches the text.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key;
    words >> key;
    bool ok = false;
    if (key == "seed") {
      ok = static_cast<bool>(words >> out.seed);
      seedSeen = true;
    } else if (key == "final") {
      ok = static_cast<bool>(words >> out.finalScore);
      finalSeen = true;
    } else if (key == "levels") {
      std::string outcome;
      ok = static_cast<bool>(words >> out.levelsPlayed >> outcome) && (outcome == "won" || outcome == "lost");
      out.won = outcome == "won";
    } else if (key == "collected" || key == "fired") {
      std::map<std::string, int>& counts = key == "fired" ? out.fired : out.collected;
      std::string pair;
      ok = true;
      while (ok && words >> pair) {
        const std::size_t eq = pair.find('=');
        // "shark_shot=12" splits at position 10 into name and count; a pair without '=' or with an
        // empty name fails.
        ok = eq != std::string::npos && eq > 0;
        if (ok) {
          try {
            // std::stoi throws when there is no number or it does not fit an int; that becomes an
            // ordinary bad line.
            counts[pair.substr(0, eq)] = std::stoi(pair.substr(eq + 1));
          } catch (const std::exception&) {
            ok = false;
          }
        }
      }
    } else if (key == "tick") {
      Checkpoint c;
      std::string levelWord, rest;
      // Everything after the level number belongs to the digest, which is parsed only if the words
      // before it were read.
      ok = static_cast<bool>(words >> c.tick >> levelWord >> c.level) && levelWord == "level" &&
           std::getline(words >> std::ws, rest) && PlayfieldDigest::parse(rest, c.digest);
      out.checkpoints.push_back(c);
    }
    if (!ok) {
      reason = "line " + std::to_string(number) + " is not a golden line";
      return false;
    }
  }
  // Only these two lines are required; absent others leave their default values.
  if (!seedSeen || !finalSeen) {
    reason = "no seed or final line";
    return false;
  }
  return true;
}

std::string GoldenTrace::firstDifference(const GoldenTrace& expected, const GoldenTrace& actual) {
  // Only the checkpoints both traces have are compared here, in order, so the earliest difference
  // is the one reported.
  const std::size_t n = std::min(expected.checkpoints.size(), actual.checkpoints.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Checkpoint& e = expected.checkpoints[i];
    const Checkpoint& a = actual.checkpoints[i];
    // Tick and level come first, because digests of different moments would differ without saying
    // anything about the rules.
    if (e.tick != a.tick || e.level != a.level)
      return "tick " + std::to_string(e.tick) + " (level " + std::to_string(e.level) + "): replayed tick " +
             std::to_string(a.tick) + " of level " + std::to_string(a.level) + " instead";
    if (e.digest != a.digest)
      return "tick " + std::to_string(e.tick) + " (level " + std::to_string(e.level) + "): differs in " +
             e.digest.differences(a.digest);
  }
  // Reached only if the shared checkpoints agree: 100, 200 against an expected 100, 200, 250 reads
  // as 200 ticks instead of 250. No checkpoints count as 0.
  if (expected.checkpoints.size() != actual.checkpoints.size())
    return "the game lasts " + std::to_string(actual.checkpoints.empty() ? 0 : actual.checkpoints.back().tick) +
           " ticks instead of " + std::to_string(expected.checkpoints.empty() ? 0 : expected.checkpoints.back().tick);
  if (expected.finalScore != actual.finalScore)
    return "final score " + std::to_string(actual.finalScore) + " instead of " + std::to_string(expected.finalScore);
  if (expected.collected != actual.collected) return "other bonuses caught";
  if (expected.fired != actual.fired) return "other shots fired";
  if (expected.levelsPlayed != actual.levelsPlayed || expected.won != actual.won) return "another outcome";
  return {};
}

}  // namespace brinzel::replay
