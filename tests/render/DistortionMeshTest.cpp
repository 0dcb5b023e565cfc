#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "render/DistortionMesh.h"
#include "render/DrawBuffer.h"
#include "render/RenderFraction.h"
#include "render/WaterMesh.h"

using namespace kestrune;

namespace {

TEST(DistortionMesh, GridSizesAndOneQuadPerCell) {
  platform::RecordingDevice device;
  rendertest::applyDefaults(device);
  DrawBuffer buffer(device);
  struct Case {
    std::function<std::unique_ptr<DistortionMesh>()> make;
    int columns, rows, quads;
  };
  const Case cases[] = {
      {[&] { return std::make_unique<DistortionMesh>(800, 600, &buffer, nullptr, 48, 48); }, 18, 14, 221},
      {[&] { return std::make_unique<WaterMesh>(64, 64, &buffer, nullptr, 8, 8); }, 9, 9, 64},
  };
  for (const Case& c : cases) {
    auto mesh = c.make();
    EXPECT_EQ(mesh->columnCount(), c.columns);
    EXPECT_EQ(mesh->rowCount(), c.rows);
    mesh->update(1);
    buffer.resetStatistics();
    mesh->draw();
    buffer.flush();
    EXPECT_EQ(buffer.quadCount(), c.quads);
    EXPECT_EQ(buffer.flushCount(), 1);
  }
  // The last column lies beyond the picture; addressing clamps it.
  DistortionMesh mesh(800, 600, &buffer, nullptr, 48, 48);
  EXPECT_GT(mesh.meshPoints()[17].u, 1.0f);
}

TEST(DistortionMesh, FirstFrameStartsFromTheOriginAndColourIsApplied) {
  platform::RecordingDevice device;
  rendertest::applyDefaults(device);
  DrawBuffer buffer(device);
  DistortionMesh mesh(64, 64, &buffer, nullptr, 32, 32, 1);
  mesh.offsetX = 3.0f;
  renderFraction = 0.0f;
  mesh.draw();
  buffer.flush();
  const auto& v = device.draws().back().vertices;
  // Cell (1, 1): its top-left point rests at (32, 32) but was never moved.
  EXPECT_FLOAT_EQ(v[18].x, 3.0f);
  EXPECT_FLOAT_EQ(v[18].y, 0.0f);
  EXPECT_FLOAT_EQ(v[18].u, 0.5f);
  EXPECT_EQ(v[0].diffuse, 0x26FFFFFFu);
  EXPECT_FLOAT_EQ(v[0].z, 0.5f);

  // After an update the points sway within a few units of their rest place.
  mesh.update(10);
  renderFraction = 1.0f;
  for (const MeshPoint& p : mesh.meshPoints()) {
    EXPECT_NEAR(p.x.at(1.0f), p.baseX, 8.0f);
    EXPECT_NEAR(p.y.at(1.0f), p.baseY, 8.0f);
  }
  renderFraction = 0.0f;
}

TEST(DistortionMesh, PeriodsComeFromTheSeed) {
  DistortionMesh a(64, 64, nullptr, nullptr, 8, 8, 1234);
  DistortionMesh b(64, 64, nullptr, nullptr, 8, 8, 1234);
  DistortionMesh c(64, 64, nullptr, nullptr, 8, 8, 99);
  bool differs = false;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a.period(i), b.period(i));
    EXPECT_GE(a.period(i), 8.0f);
    EXPECT_LT(a.period(i), 16.0f);
    differs |= a.period(i) != c.period(i);
  }
  EXPECT_TRUE(differs);
}

TEST(DistortionMesh, MeshesMadeTogetherSwayApart) {
  // The level makes its two overlay meshes in the same second.
  DistortionMesh first(64, 64, nullptr, nullptr, 8, 8);
  DistortionMesh second(64, 64, nullptr, nullptr, 8, 8);
  bool differs = false;
  for (int i = 0; i < 4; ++i) differs |= first.period(i) != second.period(i);
  EXPECT_TRUE(differs);
}

// The sway of one point off the grid's first row and column, where the row
// term uses the unrounded j / columns.
TEST(DistortionMesh, EachPointFollowsItsWave) {
  const int tick = 37;
  const std::size_t j = 12;  // 9 columns: column 3, s = 12 / 9
  const float c = 3.0f;
  const float s = 12.0f / 9.0f;
  const float t = static_cast<float>(tick);

  DistortionMesh sway(64, 64, nullptr, nullptr, 8, 8, 42);
  sway.update(tick);
  const float p0 = sway.period(0), p1 = sway.period(1), p2 = sway.period(2), p3 = sway.period(3);
  const MeshPoint& a = sway.meshPoints()[j];
  EXPECT_FLOAT_EQ(a.baseX, 24.0f);
  EXPECT_FLOAT_EQ(a.baseY, 8.0f);
  EXPECT_NEAR(a.x.value(), 24.0f + 5.0f * std::cos((t + 5.0f * c) / p2) + 3.0f * std::cos((t + 4.0f * s) / p0), 1e-4f);
  EXPECT_NEAR(a.y.value(), 8.0f + 3.0f * std::sin((t + 4.0f * c) / p3) + 5.0f * std::sin((t + 5.0f * s) / p1), 1e-4f);

  WaterMesh water(64, 64, nullptr, nullptr, 8, 8, 42);
  water.update(tick);
  const float q0 = water.period(0), q1 = water.period(1), q2 = water.period(2), q3 = water.period(3);
  const MeshPoint& b = water.meshPoints()[j];
  const float tw = t + 2.0f * s;
  EXPECT_NEAR(b.x.value(), 24.0f + 3.0f * std::cos(tw / q0) + 2.0f * std::cos((t + 3.0f * c) / q2), 1e-4f);
  EXPECT_NEAR(b.y.value(), 8.0f + std::sin(tw / q1) + 1.5f * std::sin((t + c) / q3), 1e-4f);
  EXPECT_FLOAT_EQ(b.x.last(), 24.0f);  // one update: the previous place is the rest place
}

}  // namespace
