/*
 * Feeds recorded input to one Playfield per level and compares the points gained in each tick with
 * the recorded ones. A single GameTally lasts for the whole run, so score and level carry over
 * from one Playfield to the next. The first difference in points stops the replay once its level
 * is over or the samples run out. Without one, the end of the samples is checked against the quit
 * report and gameEnd.
 */
#include "replay/GameReplay.h"

#include <memory>

#include "gameplay/GameTally.h"
#include "gameplay/LevelTable.h"
#include "gameplay/Playfield.h"

namespace brinzel::replay {

namespace {

ReplayResult::Divergence divergence(int tick, const Playfield& level, long long recorded, long long replayed,
                                    std::string reason) {
  // Reads the level's own tick count, so call it after the tick in question has run.
  return {tick, level.tally().level, level.ticks(), recorded, replayed, std::move(reason)};
}

}  // namespace

ReplayResult GameReplay::run(const RecordedGame& game, int seed, const Observer& observer,
                             const LevelStart& levelStart) {
  ReplayResult result;
  const LevelTable levels;
  GameTally tally;
  tally.seed = seed;
  std::size_t next = 0;
  int tick = 0;
  bool gameOver = false;

  while (!gameOver && next < game.samples.size()) {
    Playfield level(tally, levels, LevelTable::levelCount, {});
    if (levelStart) levelStart(level);
    ReplayResult::Level row;
    row.number = tally.level;
    Playfield::Outcome outcome = Playfield::Outcome::Playing;
    while (outcome == Playfield::Outcome::Playing && next < game.samples.size()) {
      const PlaySample& s = game.samples[next++];
      const int before = tally.score;
      outcome = level.tick(s.x, s.y, (s.buttons & 1) != 0, (s.buttons & 2) != 0);
      ++tick;
      // The tally holds a running score, so the tick's points are the difference: 1200 before and
      // 1250 after is a gain of 50, which must equal s.points.
      const int gained = tally.score - before;
      row.ticks = level.ticks();
      row.recorded += s.points;
      row.replayed += gained;
      if (observer) observer(tick, level);
      // Only the first difference is kept; later ticks of the level still run and add to both
      // totals.
      if (gained != s.points && !result.divergence)
        result.divergence = divergence(tick, level, s.points, gained, "the points differ");
    }
    result.recordedTotal += row.recorded;
    result.replayedTotal += row.replayed;
    result.levels.push_back(row);
    result.finalScore = tally.score;
    // The end checks are skipped, since a replay that has already diverged would make them fail as
    // a mere consequence.
    if (result.divergence) return result;
    gameOver = outcome == Playfield::Outcome::GameOver;

    // Still playing here means that the inner loop ran out of samples.
    if (outcome == Playfield::Outcome::Playing) {
      // The recording stopped inside this level: only a quit explains that.
      if (!game.quit) {
        result.divergence = divergence(tick, level, 0, 0, "the recording stops while the level still plays");
      } else if (game.quit->level != tally.level || game.quit->tick != level.ticks() ||
                 game.quit->score != tally.score) {
        result.divergence = divergence(tick, level, game.quit->score, tally.score,
                                       "the quit report names another tick, level or score");
      } else if (game.gameEnd && *game.gameEnd != tally.score) {
        // After a quit the end screen still reports the score.
        result.divergence = divergence(tick, level, *game.gameEnd, tally.score, "gameEnd reports another score");
      }
      return result;
    }
  }

  if (!gameOver) {
    ReplayResult::Divergence d;
    d.tick = tick;
    d.reason = "no recorded play";
    result.divergence = d;
  } else if (next < game.samples.size()) {
    ReplayResult::Divergence d;
    // Each tick consumes one sample, so the first surplus one belongs to the next tick: if the
    // game ends at tick 500, this reports 501.
    d.tick = tick + 1;
    d.level = tally.level;
    d.recorded = game.samples[next].points;
    d.reason = "the recording goes on after the game ended";
    result.divergence = d;
  } else if (game.quit) {
    // The last Playfield is gone by now, so the level tick is left at 0.
    ReplayResult::Divergence d{
        tick, tally.level, 0, game.quit->score, tally.score, "a quit report after the game ended"};
    result.divergence = d;
  } else if (!game.gameEnd) {
    ReplayResult::Divergence d{tick, tally.level, 0, 0, tally.score, "the log has no gameEnd"};
    result.divergence = d;
  } else if (*game.gameEnd != tally.score) {
    ReplayResult::Divergence d{tick, tally.level, 0, *game.gameEnd, tally.score, "gameEnd reports another score"};
    result.divergence = d;
  }
  return result;
}

}  // namespace brinzel::replay
