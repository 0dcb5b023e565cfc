#pragma once

#include "common/IFloat.h"

namespace kestrune {

// One grid point of a distortion mesh: fixed texture coordinates, a swaying
// position and its rest position.
struct MeshPoint {
  float u = 0.0f, v = 0.0f;
  IFloat x, y;
  float baseX = 0.0f, baseY = 0.0f;
};

}  // namespace kestrune
