#include <gtest/gtest.h>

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

}  // namespace
