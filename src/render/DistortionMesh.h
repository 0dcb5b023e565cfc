#pragma once

#include <cstdint>
#include <vector>

#include "render/MeshPoint.h"

namespace platform {
class Texture;
}

namespace kestrune {

class DrawBuffer;
class Texture;

// Draws a picture as a grid of quads whose corners sway on slow sine waves
// while the texture coordinates stay put: the picture wobbles as if seen
// through water.
class DistortionMesh {
public:
  // The wave periods come from a generator seeded with the time in seconds,
  // different for every mesh made.
  DistortionMesh(int width, int height, DrawBuffer* drawBuffer, const Texture* texture, int cellWidth, int cellHeight);
  DistortionMesh(int width, int height, DrawBuffer* drawBuffer, const Texture* texture, int cellWidth, int cellHeight,
                 std::uint32_t seed);
  virtual ~DistortionMesh() = default;

  virtual void update(int tick);
  void draw() const;

  int columnCount() const { return columns; }
  int rowCount() const { return rows; }
  const std::vector<MeshPoint>& meshPoints() const { return points; }
  float period(int i) const { return periods[i]; }

  float offsetX = 0.0f;
  float offsetY = 0.0f;
  std::uint32_t colour = 0x26FFFFFFu;
  // Drawn when no Texture was given.
  platform::Texture* rawTexture = nullptr;

protected:
  int width, height;
  int cellWidth, cellHeight;
  int columns = 0, rows = 0;
  float periods[4] = {8.0f, 8.0f, 8.0f, 8.0f};
  std::vector<MeshPoint> points;
  DrawBuffer* drawBuffer;
  const Texture* texture;
};

}  // namespace kestrune
