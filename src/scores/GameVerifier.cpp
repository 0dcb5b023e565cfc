#include "scores/GameVerifier.h"

#include "replay/GameReplay.h"
#include "replay/PlayLogReader.h"

namespace brinzel::scores {

Verdict GameVerifier::verify(const std::string& log) {
  Verdict v;
  replay::PlayLogReader reader;
  replay::RecordedGame game;
  if (!reader.read(log, game)) {
    v.line = reader.error().line;
    v.reason = reader.error().reason;
    return v;
  }
  if (!game.seed) {
    v.reason = "the log has no game data line with the game's seed";
    return v;
  }
  v.seed = *game.seed;
  const replay::ReplayResult result = replay::GameReplay::run(game, v.seed);
  v.levels = static_cast<int>(result.levels.size());
  for (const auto& level : result.levels) v.ticks += level.ticks;
  v.score = result.finalScore;
  if (const auto& d = result.divergence) {
    v.kind = Verdict::Kind::Diverges;
    v.tick = d->tick;
    v.level = d->level;
    v.recorded = d->recorded;
    v.replayed = d->replayed;
    v.reason = d->reason;
    return v;
  }
  v.kind = Verdict::Kind::Match;
  return v;
}

}  // namespace brinzel::scores
