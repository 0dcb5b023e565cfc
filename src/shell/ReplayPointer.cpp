#include "shell/ReplayPointer.h"

#include <cstdint>

#include "render/DrawBuffer.h"
#include "render/Quad.h"

namespace kestrune {

namespace {

struct Corner {
  float x, y;
};

// The head (a triangle: its last corner twice) and the tail, in pixels from
// the tip.
constexpr Corner head[4] = {{0, 0}, {13, 13}, {0, 18}, {0, 18}};
constexpr Corner tail[4] = {{4, 13}, {7.5f, 12}, {11, 20}, {7.5f, 21.5f}};
// The rim: the shape once more in dark, shifted around under the white one.
constexpr Corner rim[8] = {{-1.5f, 0}, {1.5f, 0}, {0, -1.5f}, {0, 1.5f}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
// In front of every sprite (they sit at depth 0.5 and the depth test passes
// less-or-equal).
constexpr float front = 0.0f;

void add(DrawBuffer& buffer, const Corner (&shape)[4], float x, float y, std::uint32_t colour) {
  Quad q;
  for (int i = 0; i < 4; ++i) {
    q.vertices[i].x = x + shape[i].x;
    q.vertices[i].y = y + shape[i].y;
    q.vertices[i].z = front;
    q.vertices[i].colour = colour;
  }
  q.texture = nullptr;
  buffer.addQuad(q);
}

}  // namespace

void ReplayPointer::draw(DrawBuffer& buffer, int x, int y) {
  const float px = static_cast<float>(x);
  const float py = static_cast<float>(y);
  for (const Corner& r : rim) {
    add(buffer, head, px + r.x, py + r.y, 0xE0101820u);
    add(buffer, tail, px + r.x, py + r.y, 0xE0101820u);
  }
  add(buffer, head, px, py, 0xFFFFFFFFu);
  add(buffer, tail, px, py, 0xFFFFFFFFu);
}

}  // namespace kestrune
