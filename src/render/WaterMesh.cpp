/*
 * Offsets each grid point from its base position by two added waves per axis, at most 5 units in x
 * and 2.5 in y.
 */
#include "render/WaterMesh.h"

#include <cmath>

namespace kestrune {

void WaterMesh::update(int tick) {
  const float ticks = static_cast<float>(tick);
  for (std::size_t j = 0; j < points.size(); ++j) {
    const float c = static_cast<float>(static_cast<int>(j) % columns);
    // The division keeps its fraction: with 10 columns, point 25 has c = 5 and s = 2.5, so the
    // phase also shifts along a row.
    const float s = static_cast<float>(j) / static_cast<float>(columns);
    const float t = ticks + 2.0f * s;
    const float dx = 3.0f * std::cos(t / periods[0]) + 2.0f * std::cos((ticks + 3.0f * c) / periods[2]);
    const float dy = std::sin(t / periods[1]) + 1.5f * std::sin((ticks + c) / periods[3]);
    points[j].x.set(points[j].baseX + dx);
    points[j].y.set(points[j].baseY + dy);
  }
}

}  // namespace kestrune
