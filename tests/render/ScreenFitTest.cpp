#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RecordingDevice.h"
#include "render/ScreenFit.h"

using namespace kestrune;

TEST(ScreenFit, WideTargetGetsSideBars) {
  ScreenFit f(800, 600);
  f.fit(1280, 720);
  EXPECT_EQ(f.areaWidth, 960);
  EXPECT_EQ(f.areaHeight, 720);
  EXPECT_EQ(f.barX, 160);
  EXPECT_EQ(f.barY, 0);
  EXPECT_NEAR(f.marginLeft, 133.333f, 0.001f);
  EXPECT_NEAR(f.marginRight, 133.333f, 0.001f);
  EXPECT_EQ(f.marginTop, 0.0f);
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
  EXPECT_FLOAT_EQ(tall.marginTop, 100.0f);
  EXPECT_EQ(tall.barX, 0);

  ScreenFit launch(736, 584);
  EXPECT_EQ(launch.barX, 0);  // the constructor fits to the logical size
  EXPECT_EQ(launch.marginLeft, 0.0f);
  EXPECT_EQ(launch.areaWidth, 736);
}

// The layout on the outputs a player meets: where the picture lies, as
// (bar x, bar y, width, height), and what a click at the picture's last
// pixel means.
TEST(ScreenFit, LayoutLetterboxedIntoOutputs) {
  struct Case {
    int width, height, barX, barY, areaWidth, areaHeight;
  };
  const Case cases[] = {
      {736, 584, 0, 0, 736, 584},        // the launch size: drawn 1:1
      {1472, 1168, 0, 0, 1472, 1168},    // twice the launch size
      {1280, 1024, 0, 4, 1280, 1016},    // a 5:4 display
      {1920, 1080, 279, 0, 1361, 1080},  // a 16:9 display
      {800, 600, 22, 0, 756, 600},      {500, 300, 61, 0, 378, 300},
  };
  for (const Case& c : cases) {
    ScreenFit f(736, 584);
    f.fit(c.width, c.height);
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(f.barX, c.barX);
    EXPECT_EQ(f.barY, c.barY);
    EXPECT_EQ(f.areaWidth, c.areaWidth);
    EXPECT_EQ(f.areaHeight, c.areaHeight);
    // Both directions are scaled alike, within the rounding of a pixel.
    EXPECT_NEAR(static_cast<double>(f.areaWidth) / 736, static_cast<double>(f.areaHeight) / 584, 1.0 / 584);
    int x = 0, y = 0;
    f.toLogical(c.barX, c.barY, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    f.toLogical(c.barX + c.areaWidth - 1, c.barY + c.areaHeight - 1, x, y);
    EXPECT_EQ(x, 735);
    EXPECT_EQ(y, 583);
  }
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
  // The bars' edges (x = -133.3 and 933.3) map to -1 and +1, y = 0 (top)
  // maps to +1: y grows downwards.
  EXPECT_NEAR(-400.0f / 3 * m.m[0][0] + m.m[3][0], -1.0f, 1e-5f);
  EXPECT_NEAR(2800.0f / 3 * m.m[0][0] + m.m[3][0], 1.0f, 1e-5f);
  EXPECT_NEAR(0 * m.m[1][1] + m.m[3][1], 1.0f, 1e-5f);
  EXPECT_NEAR(600 * m.m[1][1] + m.m[3][1], -1.0f, 1e-5f);
  // Draws are kept out of the bars, which are cleared after them.
  const auto areas = device.callsNamed("setDrawArea");
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].args, std::vector<std::string>{"(160,0)-(1120,720)"});
}
