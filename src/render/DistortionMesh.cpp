/*
 * Lays a grid of points over a picture and sways them around fixed base positions. The constructor
 * sets the grid and the texture coordinates once, update() computes new positions from the tick,
 * and draw() blends the last two positions by renderFraction and sends one quad per cell to the
 * DrawBuffer. The wave periods are drawn once from the seed, so equal seeds and ticks give equal
 * motion.
 */
#include "render/DistortionMesh.h"

#include <cmath>
#include <ctime>

#include "common/Random.h"
#include "render/DrawBuffer.h"
#include "render/RenderFraction.h"
#include "render/Texture.h"

namespace kestrune {
namespace {

// The time in seconds, stepped on for every mesh made: the level lays two
// meshes over each other in the same second, and with equal seeds they would
// sway in lockstep and read as one layer of twice the strength.
std::uint32_t nextMeshSeed() {
  static std::uint32_t made = 0;
  // Unsigned arithmetic, so a large sum wraps round and is still a usable seed.
  return static_cast<std::uint32_t>(std::time(nullptr)) + 7919u * made++;
}

}  // namespace

DistortionMesh::DistortionMesh(int width, int height, DrawBuffer* drawBuffer, const Texture* texture, int cellWidth,
                               int cellHeight)
    : DistortionMesh(width, height, drawBuffer, texture, cellWidth, cellHeight, nextMeshSeed()) {}

DistortionMesh::DistortionMesh(int width, int height, DrawBuffer* drawBuffer, const Texture* texture, int cellWidth,
                               int cellHeight, std::uint32_t seed)
    : width(width),
      height(height),
      cellWidth(cellWidth > 0 ? cellWidth : 1),
      cellHeight(cellHeight > 0 ? cellHeight : 1),
      drawBuffer(drawBuffer),
      texture(texture) {
  Random random(seed);
  for (float& p : periods) p = random.nextFloat() * 8.0f + 8.0f;
  // Rounds the cell count up and adds the closing edge: width 100 with cells of 32 gives 4 cells
  // and 5 columns. The last column then lies at 128, past the picture, with u = 1.28.
  columns = (width + this->cellWidth - 1) / this->cellWidth + 1;
  rows = (height + this->cellHeight - 1) / this->cellHeight + 1;
  points.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      MeshPoint& p = points[static_cast<std::size_t>(r * columns + c)];
      const float x = static_cast<float>(c * this->cellWidth);
      const float y = static_cast<float>(r * this->cellHeight);
      p.u = width > 0 ? x / static_cast<float>(width) : 0.0f;
      p.v = height > 0 ? y / static_cast<float>(height) : 0.0f;
      p.baseX = x;
      p.baseY = y;
      // The previous position stays at the origin until the first update.
      p.x.current = x;
      p.y.current = y;
    }
}

void DistortionMesh::update(int tick) {
  const float t = static_cast<float>(tick);
  for (std::size_t j = 0; j < points.size(); ++j) {
    const float c = static_cast<float>(static_cast<int>(j) % columns);
    // Not a whole row number: it also grows along the row, so with 5 columns point 7 has c = 2 and
    // s = 1.4.
    const float s = static_cast<float>(j) / static_cast<float>(columns);
    // The two waves add up to at most 8 units either way. A period p repeats after 2 * pi * p
    // ticks, about 50 for p = 8.
    const float dx = 5.0f * std::cos((t + 5.0f * c) / periods[2]) + 3.0f * std::cos((t + 4.0f * s) / periods[0]);
    const float dy = 3.0f * std::sin((t + 4.0f * c) / periods[3]) + 5.0f * std::sin((t + 5.0f * s) / periods[1]);
    // Always offset from the base position, so the sway cannot add up to a drift.
    points[j].x.set(points[j].baseX + dx);
    points[j].y.set(points[j].baseY + dy);
  }
}

void DistortionMesh::draw() const {
  if (!drawBuffer) return;
  Quad q;
  q.linear = 1;
  q.alpha = 1;
  q.blend = 0;
  q.texture = texture ? texture->deviceTexture() : rawTexture;
  for (Vertex& v : q.vertices) {
    v.colour = colour;
    v.z = 0.5f;
  }
  // Stops one short of the last row and column, which only close the cells before them.
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < columns; ++c) {
      // Goes round the cell from the top left: top right, bottom right, bottom left. DrawBuffer's
      // index pattern splits the quad along the first and third corner, so the order matters.
      const MeshPoint* corners[4] = {&points[static_cast<std::size_t>(r * columns + c)],
                                     &points[static_cast<std::size_t>(r * columns + c + 1)],
                                     &points[static_cast<std::size_t>((r + 1) * columns + c + 1)],
                                     &points[static_cast<std::size_t>((r + 1) * columns + c)]};
      for (int k = 0; k < 4; ++k) {
        q.vertices[k].x = corners[k]->x.at(renderFraction) + offsetX;
        q.vertices[k].y = corners[k]->y.at(renderFraction) + offsetY;
        q.vertices[k].u = corners[k]->u;
        q.vertices[k].v = corners[k]->v;
      }
      drawBuffer->addQuad(q);
    }
}

}  // namespace kestrune
