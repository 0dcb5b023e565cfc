#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

#include "Fakes.h"
#include "gameplay/LevelTable.h"
#include "gameplay/Playfield.h"
#include "gameplay/PlayfieldDigest.h"

using namespace brinzel;

namespace {

// A player sweeping across the bottom, clicking both buttons in their own rhythms.
std::tuple<int, int, bool, bool> scriptedInput(int t) {
  const int phase = t % 360;
  const int x = 40 + (phase < 180 ? phase : 360 - phase) * 37 / 10;
  return {x, 520 + (t % 50) - 25, t % 7 < 3, t % 53 < 2};
}

struct Playthrough {
  std::vector<PlayfieldDigest> digests;  // one per tick
  int score = 0;
};

// Level `number` of a game seeded `seed`, played by the script; the visual
// generator is reseeded first and drawn from `extraDraws` times every tick,
// as particles and sounds of a drawn frame would.
Playthrough play(int seed, int number, int ticks, unsigned visualSeed, int extraDraws) {
  std::srand(visualSeed);
  test::RecordingSounds sounds;
  test::CountingEffects effects;
  GameTally tally;
  tally.seed = seed;
  tally.level = number - 1;
  LevelTable levels;
  Playfield level(tally, levels, LevelTable::levelCount, {&sounds, nullptr, &effects});
  Playthrough run;
  for (int t = 0; t < ticks && !level.isFinished(); ++t) {
    auto [x, y, left, right] = scriptedInput(t);
    level.tick(x, y, left, right);
    for (int i = 0; i < extraDraws; ++i) (void)std::rand();
    run.digests.push_back(PlayfieldDigest::of(level));
  }
  run.score = level.currentScore();
  return run;
}

}  // namespace

TEST(Determinism, TheSameSeedAndInputReplayTheSameLevelAndAnotherSeedAnother) {
  Playthrough a = play(20260418, 4, 4000, 1, 0);
  Playthrough b = play(20260418, 4, 4000, 1, 0);
  ASSERT_GT(a.digests.size(), 1000u);
  ASSERT_EQ(a.digests.size(), b.digests.size());
  for (std::size_t i = 0; i < a.digests.size(); ++i) ASSERT_EQ(a.digests[i], b.digests[i]) << "tick " << i + 1;
  EXPECT_GT(a.score, 0);  // the scripted player hits things

  Playthrough c = play(777, 4, 4000, 1, 0);
  EXPECT_NE(a.digests.back(), c.digests.back());
  EXPECT_NE(a.digests[0].parts[PlayfieldDigest::Cells], c.digests[0].parts[PlayfieldDigest::Cells]);
}

// Bubble frames, sparkles, bones and hit sounds draw from rand(); none of it
// may reach a rule.
TEST(Determinism, TheVisualGeneratorNeverReachesARule) {
  for (int number : {1, 3, 5}) {
    Playthrough a = play(4242, number, 3000, 1, 0);
    Playthrough b = play(4242, number, 3000, 987654321u, 7);
    ASSERT_EQ(a.digests.size(), b.digests.size()) << "level " << number;
    for (std::size_t i = 0; i < a.digests.size(); ++i)
      ASSERT_EQ(a.digests[i], b.digests[i])
          << "level " << number << " tick " << i + 1 << ": " << a.digests[i].differences(b.digests[i]);
    EXPECT_EQ(a.score, b.score);
    EXPECT_GT(a.score, 0) << "level " << number;
  }
}
