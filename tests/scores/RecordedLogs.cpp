/*
 * Supplies play logs as text, either read from disk or generated by playing recorded input again
 * under another seed. Generation reads a golden log into pointer samples, feeds them tick by tick
 * through the game's own Playfield, and writes down the points each tick really gave. One
 * GameTally is carried through all levels, so score and level continue from one Playfield to the
 * next. Unreadable input throws.
 */
#include "RecordedLogs.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "gameplay/GameTally.h"
#include "gameplay/LevelTable.h"
#include "gameplay/Playfield.h"
#include "replay/PlayLogReader.h"

namespace brinzel::scores::testing {

std::string RecordedLogs::golden(const std::string& name) {
  std::ifstream in(std::string(BRINZEL_REPLAYS_DIR) + "/" + name + ".jsonl", std::ios::binary);
  if (!in) throw std::runtime_error("no golden replay " + name);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> RecordedLogs::goldenNames() { return {"deep_dive", "early_death", "power_ups"}; }

std::string RecordedLogs::reseeded(const std::string& name, int seed) {
  replay::PlayLogReader reader;
  replay::RecordedGame game;
  if (!reader.read(golden(name), game)) throw std::runtime_error(reader.error().reason);

  std::string log = "{\"t_ms\": 0, \"host\": \"game data randomseed=" + std::to_string(seed) + " sfx=1\"}\n" +
                    "{\"t_ms\": 1, \"event\": \"gameStart\", \"payload\": \"\"}\n" +
                    "{\"t_ms\": 1, \"event\": \"playData\", \"payload\": \"1,1.16,100,0=0\"}\n";
  std::string batch;
  int inBatch = 0;
  int lastX = 0, lastY = 0;
  // Must run before any later record is added, or the samples would follow it in the log. With
  // nothing pending it adds nothing.
  const auto flush = [&] {
    if (inBatch == 0) return;
    log += "{\"t_ms\": 2, \"event\": \"playData\", \"payload\": \"10," + batch + ",0=0\"}\n";
    batch.clear();
    inBatch = 0;
  };

  const LevelTable levels;
  GameTally tally;
  tally.seed = seed;
  std::size_t next = 0;
  bool over = false;
  // Each pass is one level. An outcome that is neither Playing nor GameOver starts the next level
  // with the samples still left.
  while (!over && next < game.samples.size()) {
    Playfield level(tally, levels, LevelTable::levelCount, {});
    Playfield::Outcome outcome = Playfield::Outcome::Playing;
    while (outcome == Playfield::Outcome::Playing && next < game.samples.size()) {
      const replay::PlaySample& s = game.samples[next++];
      const int before = tally.score;
      outcome = level.tick(s.x, s.y, (s.buttons & 1) != 0, (s.buttons & 2) != 0);
      // Movement is previous minus current: from x 100 to x 130 gives -30. The first sample is
      // measured from 0,0.
      batch += (inBatch ? "/" : "") + std::to_string(lastX - s.x) + "/" + std::to_string(lastY - s.y) + "/" +
               std::to_string(s.buttons) + "/" + std::to_string(tally.score - before);
      lastX = s.x;
      lastY = s.y;
      if (++inBatch == 20) flush();
    }
    over = outcome == Playfield::Outcome::GameOver;
    if (outcome == Playfield::Outcome::Playing) {
      // The recording ran out inside this level: the player quit there.
      flush();
      log += "{\"t_ms\": 3, \"event\": \"playData\", \"payload\": \"1979," + std::to_string(level.ticks()) + "," +
             std::to_string(tally.level) + ",0=" + std::to_string(tally.score) + "\"}\n";
      over = true;
    }
  }
  flush();
  log += "{\"t_ms\": 4, \"event\": \"playData\", \"payload\": \"1984,1,0=0\"}\n";
  log += "{\"t_ms\": 4, \"event\": \"gameEnd\", \"payload\": \"" + std::to_string(tally.score) + "\"}\n";
  return log;
}

std::vector<std::string> RecordedLogs::many(std::size_t count) {
  std::vector<std::string> logs;
  for (const std::string& name : goldenNames()) {
    if (logs.size() < count) logs.push_back(golden(name));
  }
  // Seed 1000 takes name 1 (1000 % 3), 1001 name 2, 1002 name 0. A count of 200 gives 3 golden
  // logs and seeds 1000 to 1196.
  for (int seed = 1000; logs.size() < count; ++seed) {
    logs.push_back(reseeded(goldenNames()[static_cast<std::size_t>(seed) % 3], seed));
  }
  return logs;
}

}  // namespace brinzel::scores::testing
