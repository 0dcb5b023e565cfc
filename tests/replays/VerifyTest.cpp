/*
 * Checks that a replay confirms an honest recording and pins down where a changed one departs from
 * it. Most tests load the same deep-dive game, alter a copy in one respect (points, seed, buttons,
 * length or end report) and look at the divergence that GameReplay::run returns. The last test
 * runs the command line program on files and checks its exit code and output: 0 for a match, 1 for
 * a divergence, 2 for input or arguments it cannot use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "replay/GameReplay.h"
#include "replay/PlayLogReader.h"
#include "replay/ReplayReport.h"

namespace brinzel::replay {
namespace {

// EXPECT lets this function return a value; a failed read marks the test as failed and the caller
// goes on with what was read.
RecordedGame deepDive() {
  std::ifstream in(std::string(BRINZEL_REPLAYS_DIR) + "/deep_dive.jsonl");
  PlayLogReader reader;
  RecordedGame game;
  EXPECT_TRUE(reader.read(in, game)) << reader.error().reason;
  return game;
}

// The index of the first sample of the given level that scores, and its tick in the game.
std::size_t firstScoringSample(const RecordedGame& game, int level, int seed) {
  std::size_t index = 0;
  bool found = false;
  int tick = 0;
  // The replay is run for its tick count per level. The ticks of the levels before the wanted one
  // add up to the index of that level's first sample, since one sample is one tick.
  const ReplayResult result = GameReplay::run(game, seed);
  for (const auto& row : result.levels) {
    if (row.number == level) break;
    tick += row.ticks;
  }
  for (std::size_t i = static_cast<std::size_t>(tick); i < game.samples.size() && !found; ++i)
    if (game.samples[i].points > 0) index = i, found = true;
  EXPECT_TRUE(found);
  return index;
}

TEST(Verify, ARecordedGameMatchesLevelByLevel) {
  const RecordedGame game = deepDive();
  ASSERT_TRUE(game.seed);
  const ReplayResult result = GameReplay::run(game, *game.seed);
  ASSERT_TRUE(result.matches()) << result.divergence->reason;
  ASSERT_GE(result.levels.size(), 3u);
  long long total = 0;
  int ticks = 0;
  for (const auto& row : result.levels) {
    EXPECT_EQ(row.recorded, row.replayed) << "level " << row.number;
    total += row.replayed;
    ticks += row.ticks;
  }
  // The level scores must add up to the reported end score, and the level ticks to the number of
  // samples, so no point and no sample falls between two levels.
  EXPECT_EQ(total, *game.gameEnd);
  EXPECT_EQ(static_cast<std::size_t>(ticks), game.samples.size());
}

TEST(Verify, ForgedPointsDivergeAtTheirTick) {
  RecordedGame game = deepDive();
  const std::size_t i = firstScoringSample(game, 2, *game.seed);
  // Read before the forgery, because the divergence must name both the claimed and the real
  // points.
  const int real = game.samples[i].points;
  game.samples[i].points += 100;
  const ReplayResult result = GameReplay::run(game, *game.seed);
  ASSERT_FALSE(result.matches());
  // Ticks count from 1 and samples from 0, so sample i is played in tick i + 1.
  EXPECT_EQ(result.divergence->tick, static_cast<int>(i) + 1);
  EXPECT_EQ(result.divergence->level, 2);
  EXPECT_EQ(result.divergence->recorded, real + 100);
  EXPECT_EQ(result.divergence->replayed, real);
  EXPECT_EQ(ReplayReport::exitCode(result), ReplayReport::exitDiverges);
}

TEST(Verify, AnotherSeedOrOtherInputDoNotMatch) {
  const RecordedGame game = deepDive();
  EXPECT_FALSE(GameReplay::run(game, *game.seed + 1).matches());

  // Firing nothing from some tick on: the points the recording claims do not come.
  RecordedGame idle = game;
  // Starts 40 samples ahead of the first score, to leave out the firing that leads up to it. The
  // index is unsigned, so the recording must not score before its sample 40.
  const std::size_t from = firstScoringSample(game, 1, *game.seed) - 40;
  for (std::size_t i = from; i < idle.samples.size(); ++i) idle.samples[i].buttons = 0;
  const ReplayResult result = GameReplay::run(idle, *game.seed);
  ASSERT_FALSE(result.matches());
  // Up to this index the input is unchanged, so the replay can part from the recording only in a
  // later tick.
  EXPECT_GT(result.divergence->tick, static_cast<int>(from));
}

TEST(Verify, TheEndOfTheRecordingMustBeTheEndOfTheGame) {
  const RecordedGame game = deepDive();
  const int seed = *game.seed;
  struct Case {
    const char* what;
    RecordedGame game;
    const char* reason;
  };
  RecordedGame noEnd = game;
  noEnd.gameEnd.reset();
  RecordedGame otherEnd = game;
  *otherEnd.gameEnd += 1;
  RecordedGame cut = game;
  // The copy keeps the gameEnd of the full game, but the samples run out first and that is the
  // reason expected.
  cut.samples.resize(cut.samples.size() / 2);
  RecordedGame longer = game;
  longer.samples.push_back({});
  RecordedGame badQuit = cut;
  // The fields are tick, level and score. Half the game is far beyond tick 1 of level 1, so this
  // report cannot be true.
  badQuit.quit = RecordedGame::Quit{1, 1, 0};
  const Case cases[] = {{"no gameEnd", noEnd, "no gameEnd"},
                        {"another gameEnd", otherEnd, "gameEnd reports another score"},
                        {"cut in half", cut, "stops while the level still plays"},
                        {"a tick too many", longer, "goes on after the game ended"},
                        {"a quit that does not fit", badQuit, "quit report"}};
  for (const Case& c : cases) {
    const ReplayResult result = GameReplay::run(c.game, seed);
    // ASSERT, because the divergence read next exists only when the result does not match.
    ASSERT_FALSE(result.matches()) << c.what;
    EXPECT_NE(result.divergence->reason.find(c.reason), std::string::npos)
        << c.what << ": " << result.divergence->reason;
  }

  // A quit in the middle that names the tick, level and score the game had matches.
  RecordedGame quit = cut;
  // The cut copy still carries the full game's end score, which would contradict the score at the
  // quit.
  quit.gameEnd.reset();
  // A replay that diverges for stopping early still fills in its levels and score up to there,
  // which supplies a truthful quit report. The tick in it is counted within the last level, not
  // from the start of the game.
  const ReplayResult partial = GameReplay::run(cut, seed);
  quit.quit = RecordedGame::Quit{partial.levels.back().ticks, partial.levels.back().number, partial.finalScore};
  EXPECT_TRUE(GameReplay::run(quit, seed).matches());
  // The end screen after a quit reports the same score.
  quit.gameEnd = partial.finalScore;
  EXPECT_TRUE(GameReplay::run(quit, seed).matches());
  quit.gameEnd = partial.finalScore + 10;
  const ReplayResult other = GameReplay::run(quit, seed);
  ASSERT_FALSE(other.matches());
  EXPECT_EQ(other.divergence->reason, "gameEnd reports another score");
}

// The program itself: exit codes and the two output forms.
int runTool(const std::string& arguments, std::string& output) {
  // Error output is joined to standard output, since the pipe carries only the latter and the
  // tests look at both.
  const std::string command = std::string(BRINZEL_REPLAY_TOOL) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  output.clear();
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  // pclose gives a wait status, not an exit code. A program ended by a signal yields -1, which no
  // expected code equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Verify, TheProgramExitsWithTheVerdict) {
  const std::string log = std::string(BRINZEL_REPLAYS_DIR) + "/deep_dive.jsonl";
  const RecordedGame game = deepDive();
  std::string out;
  EXPECT_EQ(runTool("verify " + log, out), 0) << out;
  EXPECT_NE(out.find("level 3: "), std::string::npos) << out;
  EXPECT_NE(out.find("match: final score " + std::to_string(*game.gameEnd) + "\n"), std::string::npos) << out;

  // The seed option wins over the seed in the log, which turns a matching recording into a
  // diverging one.
  EXPECT_EQ(runTool("verify --json --seed 12 " + log, out), 1) << out;
  // rfind with start position 0 can match only at the beginning, so this tests the prefix.
  EXPECT_EQ(out.rfind("{\"result\": \"diverges\", \"seed\": 12,", 0), 0u) << out;
  EXPECT_NE(out.find("\"divergence\": {\"tick\": "), std::string::npos) << out;

  const std::string broken = testing::TempDir() + "/broken.jsonl";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program opens it. Its second line lacks the closing brace.
  std::ofstream(broken) << "10,0/0/0/0,0=0\n{\"event\": \"playData\", \"payload\": \"10,0/0/0/0,0=0\"\n";
  EXPECT_EQ(runTool("verify --seed 1 " + broken, out), 2) << out;
  EXPECT_EQ(out, "unreadable: line 2: not an event log line: expected ',' or '}'\n");
  EXPECT_EQ(runTool("verify --json --seed 1 " + broken, out), 2) << out;
  EXPECT_EQ(out.rfind("{\"result\": \"unreadable\", \"line\": 2,", 0), 0u) << out;
  EXPECT_EQ(runTool("verify " + broken, out), 2) << out;  // no seed anywhere
  // A seed that is not a number gives 2 even though the log is a good one.
  EXPECT_EQ(runTool("verify --seed x " + log, out), 2) << out;
}

}  // namespace
}  // namespace brinzel::replay
