#include <gtest/gtest.h>

#include "LevelScenario.h"

using namespace brinzel;
using namespace brinzel::scenario;

namespace {

struct Playthrough {
  std::vector<std::vector<long long>> checkpoints;
  long long score = 0;
};

Playthrough play(std::uint32_t seed, const LevelSpec& levelRow, int ticks) {
  Level level(seed, levelRow, 4);
  Playthrough run;
  for (int t = 0; t < ticks; ++t) {
    auto [x, y, left, right] = scriptedInput(t);
    level.tick(x, y, left, right);
    if (t % 250 == 249) run.checkpoints.push_back(level.snapshot());
  }
  run.score = level.score;
  return run;
}

}  // namespace

TEST(Determinism, TheSameSeedAndInputReplayTheSameLevel) {
  const LevelSpec level4{9, 3, 4, 15, 11, 2};
  Playthrough a = play(20260418, level4, 4000);
  Playthrough b = play(20260418, level4, 4000);
  ASSERT_EQ(a.checkpoints.size(), 16u);
  for (std::size_t i = 0; i < a.checkpoints.size(); ++i) ASSERT_EQ(a.checkpoints[i], b.checkpoints[i]) << i;
  EXPECT_GT(a.score, 0);  // the scripted player hits things

  Playthrough c = play(777, level4, 4000);
  EXPECT_NE(a.checkpoints, c.checkpoints);
}
