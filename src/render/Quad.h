#pragma once

#include <cstdint>

namespace platform {
class Texture;
}

namespace kestrune {

// One corner in the device's vertex format (position, diffuse, one uv pair).
struct Vertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  std::uint32_t colour = 0xFFFFFFFFu;  // ARGB
  float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(Vertex) == 24);

// A textured, coloured quad; corners top-left, top-right, bottom-right,
// bottom-left of the source picture. Only the vertices reach the device;
// the other fields decide where a batch ends.
struct Quad {
  Vertex vertices[4];
  std::uint8_t linear = 1;  // bilinear filtering (0: point)
  std::uint8_t alpha = 1;   // blending on (0: opaque)
  int blend = 0;            // 0 normal, 1 additive
  platform::Texture* texture = nullptr;
};

}  // namespace kestrune
