#pragma once

#include <cstdint>
#include <vector>

namespace brinzel {

class Eel;
struct EelPoint;

// One vertex of the eel ribbon, laid out as the device's XYZ | DIFFUSE | TEX1.
struct EelVertex {
  float x, y, z;
  std::uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(EelVertex) == 24);

enum class EelTexture : int { Head, HeadOverlay, HeadTail, Middle, MiddleOverlay, Tail, TailOverlay };

struct EelDraw {
  EelTexture texture;
  int first;      // first vertex of the strip
  int triangles;  // triangle count
  bool operator==(const EelDraw&) const = default;
};

// The ribbon of one eel as plain arithmetic: two vertex arrays of the same
// geometry (segment colours, then the white overlay) and the strips drawn
// from each.
class EelMesh {
public:
  void build(const Eel& eel, int tickCount, float fraction);

  const std::vector<EelVertex>& colourVertices() const { return colours; }
  const std::vector<EelVertex>& overlayVertices() const { return overlay; }
  const std::vector<EelDraw>& colourDraws() const { return colourStrips; }
  const std::vector<EelDraw>& overlayDraws() const { return overlayStrips; }

  // The curve through the control points, parameter in cells.
  static void curve(const std::vector<EelPoint>& points, double u, double& x, double& y);

private:
  std::vector<EelVertex> colours;
  std::vector<EelVertex> overlay;
  std::vector<EelDraw> colourStrips;
  std::vector<EelDraw> overlayStrips;
};

}  // namespace brinzel
