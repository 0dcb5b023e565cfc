/*
 * Checks the thread count worked out from the number of cores, and that LP_NUM_THREADS is filled
 * in only when the environment does not already set it.
 */
#include "host/SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using brinzel::host::chooseSoftwareRendererThreads;
using brinzel::host::softwareRendererThreads;

TEST(SoftwareRenderer, ThreeThreadsAtMostAndNeverMoreThanTheCores) {
  const struct { unsigned cores, threads; } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {15, 3}, {64, 3}};
  for (const auto& c : cases) EXPECT_EQ(softwareRendererThreads(c.cores), c.threads) << c.cores << " cores";
}

TEST(SoftwareRenderer, AChoiceInTheEnvironmentStands) {
  // The final 1 overwrites any inherited value, so the test starts from 7 whatever shell runs it.
  setenv("LP_NUM_THREADS", "7", 1);
  chooseSoftwareRendererThreads();
  EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");
  unsetenv("LP_NUM_THREADS");
  chooseSoftwareRendererThreads();
  ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
  const int chosen = std::atoi(std::getenv("LP_NUM_THREADS"));
  EXPECT_GE(chosen, 1);
  EXPECT_LE(chosen, 3);
  unsetenv("LP_NUM_THREADS");
}
