#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "host/FreshSeed.h"
#include "host/LaunchDocument.h"

using brinzel::host::FreshSeed;

TEST(FreshSeedTest, EveryGameGetsItsOwnSeedWellInsideAnInt) {
  const FreshSeed seeds;
  std::set<int> seen;
  for (int i = 0; i < 64; ++i) {
    const int seed = seeds.next();
    EXPECT_GE(seed, 0);
    // Each level counts the seed up by one: no overflow in sight.
    EXPECT_LT(seed, 1 << 30);
    seen.insert(seed);
  }
  // 64 draws from 2^30 values: a repeat is a one-in-half-a-million event.
  EXPECT_GE(seen.size(), 63u);
  // And it goes where the game and the replay read it.
  const int seed = seeds.next();
  EXPECT_EQ(brinzel::host::gameDataLine(brinzel::host::applyGameData("<gamedata randomseed=\"0\"/>", seed, 1)),
            "game data randomseed=" + std::to_string(seed) + " sfx=1");
}

TEST(FreshSeedTest, TakesTheSourcesBytesAndSurvivesItsFailure) {
  const FreshSeed fixed([](void* bytes, std::size_t count) {
    std::memset(bytes, 0xFF, count);
    return true;
  });
  EXPECT_EQ(fixed.next(), (1 << 30) - 1);
  // A source that fails still gives seeds in range that differ between calls.
  const FreshSeed broken([](void*, std::size_t) { return false; });
  std::set<int> seen;
  for (int i = 0; i < 8; ++i) {
    const int seed = broken.next();
    EXPECT_GE(seed, 0);
    EXPECT_LT(seed, 1 << 30);
    seen.insert(seed);
  }
  EXPECT_GT(seen.size(), 1u);
}
