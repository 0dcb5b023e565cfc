#include <gtest/gtest.h>

#include "support/RecordingDevice.h"
#include "render/ScreenFit.h"

using namespace kestrune;

TEST(ScreenFit, WideTargetGetsSideBars) {
  ScreenFit f(800, 600);
  f.fit(1280, 720);
  EXPECT_FLOAT_EQ(f.scaleX, 0.75f);
  EXPECT_FLOAT_EQ(f.scaleY, 1.0f);
  EXPECT_EQ(f.areaWidth, 960);
  EXPECT_EQ(f.barX, 160);
  EXPECT_EQ(f.barY, 0);
  EXPECT_EQ(f.marginX, 133);
  EXPECT_EQ(f.marginY, 0);
  int x, y;
  f.toLogical(160, 0, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  f.toLogical(1120, 720, x, y);
  EXPECT_EQ(x, 800);
  EXPECT_EQ(y, 600);
  f.toLogical(0, 0, x, y);  // inside a bar: outside the logical space, not clamped
  EXPECT_EQ(x, -133);
}

TEST(ScreenFit, TallTargetAndFullScreenFigures) {
  ScreenFit tall(800, 600);
  tall.fit(800, 800);
  EXPECT_EQ(tall.barY, 100);
  EXPECT_EQ(tall.areaHeight, 600);
  EXPECT_EQ(tall.marginY, 100);
  EXPECT_EQ(tall.barX, 0);

  ScreenFit launch(736, 584);
  EXPECT_EQ(launch.barX, 0);  // the constructor fits to the logical size
  EXPECT_EQ(launch.marginX, 0);
  launch.fit(800, 600);
  EXPECT_NEAR(launch.scaleX, 0.945f, 0.001f);
  EXPECT_EQ(launch.areaWidth, 756);
  EXPECT_EQ(launch.barX, 22);
  EXPECT_EQ(launch.marginX, 21);
  EXPECT_EQ(launch.barY, 0);
}

TEST(ScreenFit, ClearsOnlyTheBarsThatExistAndSetsTheProjection) {
  platform::RecordingDevice device;
  ScreenFit f(800, 600);
  f.clearBars(device);
  EXPECT_EQ(device.countOf("clear"), 0);
  f.fit(800, 800);
  f.clearBars(device);
  ASSERT_EQ(device.countOf("clear"), 1);

  f.fit(1280, 720);
  f.applyProjection(device);
  const platform::D3DMATRIX m = device.transform(platform::D3DTS_PROJECTION);
  // x = -133 maps to -1, y = 0 (top) maps to +1: y grows downwards.
  EXPECT_NEAR(-133 * m.m[0][0] + m.m[3][0], -1.0f, 1e-5f);
  EXPECT_NEAR(933 * m.m[0][0] + m.m[3][0], 1.0f, 1e-5f);
  EXPECT_NEAR(0 * m.m[1][1] + m.m[3][1], 1.0f, 1e-5f);
  EXPECT_NEAR(600 * m.m[1][1] + m.m[3][1], -1.0f, 1e-5f);
}
