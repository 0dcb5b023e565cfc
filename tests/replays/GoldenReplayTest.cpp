/*
 * Replays the recorded games under the current rules and compares the resulting traces with the
 * stored golden files. Each .golden file is paired by name with a .jsonl recording; the recording
 * is read, its seed is checked against the golden one, and the game is run once for the trace and
 * once to check its own points and end score. A second test pins what the recordings must contain,
 * so that replacing one cannot quietly narrow what is covered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "replay/GameReplay.h"
#include "replay/GoldenTrace.h"
#include "replay/PlayLogReader.h"

namespace brinzel::replay {
namespace {

// A file that cannot be opened gives an empty string, so the failure surfaces in whichever parser
// gets the text.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every recorded game with its golden file, by name.
std::vector<std::string> goldenNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(BRINZEL_REPLAYS_DIR))
    if (entry.path().extension() == ".golden") names.push_back(entry.path().stem().string());
  // Directory order is unspecified; sorting makes failures appear in the same order on each run.
  std::sort(names.begin(), names.end());
  return names;
}

// Uses EXPECT because gtest's ASSERT macros need a void function. After a failed read the test is
// marked as failed but still gets whatever game holds.
RecordedGame load(const std::string& name) {
  PlayLogReader reader;
  RecordedGame game;
  const std::string path = std::string(BRINZEL_REPLAYS_DIR) + "/" + name + ".jsonl";
  EXPECT_TRUE(reader.read(slurp(path), game))
      << path << " line " << reader.error().line << ": " << reader.error().reason;
  return game;
}

TEST(GoldenReplays, EveryRecordedGameReplaysItsGoldenTraceTickForTick) {
  const std::vector<std::string> names = goldenNames();
  // Without a minimum, an empty folder would skip the loop and pass.
  ASSERT_GE(names.size(), 3u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    GoldenTrace expected;
    std::string reason;
    ASSERT_TRUE(GoldenTrace::parse(slurp(std::string(BRINZEL_REPLAYS_DIR) + "/" + name + ".golden"), expected, reason))
        << reason;
    const RecordedGame game = load(name);
    // The recording's seed is optional, and an empty one is unequal to any number, so this also
    // fails a recording without a seed.
    ASSERT_EQ(game.seed, expected.seed);
    const GoldenTrace actual = GoldenTrace::record(game, expected.seed);
    const std::string difference = GoldenTrace::firstDifference(expected, actual);
    EXPECT_EQ(difference, "") << "the rules changed; if that is meant, run scripts/regenerate-golden-replays";
    // The recording is the real game's: its own points and gameEnd agree.
    const ReplayResult result = GameReplay::run(game, expected.seed);
    EXPECT_TRUE(result.matches()) << result.divergence->reason << " at tick " << result.divergence->tick;
    EXPECT_EQ(result.finalScore, expected.finalScore);
  }
}

// What each recording is kept for.
TEST(GoldenReplays, TheGamesCoverAnEarlyDeathADeepDiveAndEveryPowerUp) {
  GoldenTrace early = GoldenTrace::record(load("early_death"), 3);
  EXPECT_FALSE(early.won);
  EXPECT_LE(early.levelsPlayed, 2);

  GoldenTrace deep = GoldenTrace::record(load("deep_dive"), 11);
  EXPECT_GE(deep.levelsPlayed, 3);

  const RecordedGame powerGame = load("power_ups");
  ASSERT_TRUE(powerGame.seed);
  GoldenTrace power = GoldenTrace::record(powerGame, *powerGame.seed);
  for (const char* kind : {"heavy_torpedo", "shark_shot", "spike_shot", "slowdown"})
    EXPECT_GT(power.collected[kind], 0) << kind;
  // The tally of shots says "heavy" where the tally of catches says "heavy_torpedo", and slowdown
  // has no shot to count.
  for (const char* weapon : {"heavy", "shark_shot", "spike_shot"}) EXPECT_GT(power.fired[weapon], 0) << weapon;
  // It ends as a game ends, on the end screen with its final score.
  EXPECT_FALSE(powerGame.quit);
  ASSERT_TRUE(powerGame.gameEnd);
  EXPECT_EQ(*powerGame.gameEnd, power.finalScore);
}

}  // namespace
}  // namespace brinzel::replay
