/*
 * Checks easing from a start to a target in a fixed number of ticks: step advances one tick and
 * returns true on arrival, when value equals the target exactly. The integer version is held to
 * its truncated results. The last test checks linear blending between two stored values.
 */
#include <gtest/gtest.h>

#include "common/IFloat.h"
#include "render/EaseInQuadInterpolator.h"
#include "render/EaseOutQuadInterpolator.h"
#include "common/EaseOutQuadInterpolator16.h"

using namespace kestrune;

TEST(Interpolator, EaseOutArrivesExactlyAtTheLastStep) {
  EaseOutQuadInterpolator i(1.0, 0.0, 45);
  EXPECT_FALSE(i.step());
  // At t = 1/45, easing out covers 2t - t * t of the way.
  EXPECT_DOUBLE_EQ(i.value(), 1.0 - (2.0 / 45 - 1.0 / 2025));
  // One step was taken above, and the loop leaves the arriving step uncounted, hence the + 1
  // below.
  int steps = 1;
  while (!i.step()) ++steps;
  EXPECT_EQ(steps + 1, 45);
  EXPECT_EQ(i.value(), 0.0);
  EXPECT_TRUE(i.step());  // stays done
}

TEST(Interpolator, EaseInPassesTheTargetOnlyAtTheEnd) {
  EaseInQuadInterpolator i(322.0, -10.0, 66);
  for (int n = 1; n < 66; ++n) {
    ASSERT_FALSE(i.step()) << n;
    ASSERT_GT(i.value(), -10.0);
  }
  EXPECT_TRUE(i.step());
  EXPECT_EQ(i.value(), -10.0);
}

TEST(Interpolator, StartEqualToTargetArrivesAtFirstStepAndReArms) {
  EaseOutQuadInterpolator i(3.0, 3.0, 10);
  EXPECT_TRUE(i.step());
  i.arm(0.0, 10.0, 2);
  EXPECT_FALSE(i.isDone());
  EXPECT_FALSE(i.step());
  // Halfway, 2 * 0.5 - 0.25 = 0.75 of 10.
  EXPECT_DOUBLE_EQ(i.value(), 7.5);
  EXPECT_TRUE(i.step());
}

TEST(Interpolator, FixedPointTwinTruncatesEachQuotient) {
  // delta 1000 over 3 ticks: 1000*1*2/3 = 666, 1000*1*1/9 = 111 -> 555.
  EaseOutQuadInterpolator16 i(0, 1000, 3);
  EXPECT_FALSE(i.step());
  EXPECT_EQ(i.value(), 555);
  EXPECT_FALSE(i.step());
  // The second tick truncates 4000/3 and 4000/9 separately, giving 889.
  EXPECT_EQ(i.value(), 1333 - 444);
  EXPECT_TRUE(i.step());
  EXPECT_EQ(i.value(), 1000);
  // Downwards, truncation goes towards zero.
  EaseOutQuadInterpolator16 down(0, -1000, 3);
  down.step();
  EXPECT_EQ(down.value(), -555);
}

TEST(IFloat, BlendsPreviousAndCurrent) {
  IFloat f;
  f.reset(5.0f);
  f.set(7.0f);
  EXPECT_FLOAT_EQ(f.at(0.25f), 5.5f);
}
