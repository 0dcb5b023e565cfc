/*
 * Turns an eel's control points into a triangle-strip ribbon, once in segment colours and once as
 * a white overlay on the same geometry. build finds where on the path the front segment lies,
 * shifts each segment by the part of the step still to come, and samples curve every eighth of a
 * cell to place a vertex on either side. The strip ranges rely on 18 vertices per emitted pass, so
 * sampling and ranges must change together.
 */
#include "gameplay/EelMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gameplay/Eel.h"

namespace brinzel {

namespace {

// Uniform cubic B-spline weight, positive only within 2 of the centre. Below -2 the first branch
// turns negative, which curve skips.
double basis(double t) {
  if (t <= -1.0) return (t + 2.0) * (t + 2.0) * (t + 2.0) / 6.0;
  if (t <= 0.0) return (4.0 - 6.0 * t * t - 3.0 * t * t * t) / 6.0;
  if (t <= 1.0) return (4.0 - 6.0 * t * t + 3.0 * t * t * t) / 6.0;
  if (t <= 2.0) return (2.0 - t) * (2.0 - t) * (2.0 - t) / 6.0;
  return 0.0;
}

}  // namespace

void EelMesh::curve(const std::vector<EelPoint>& pts, double u, double& x, double& y) {
  x = y = 0.0;
  const int n = static_cast<int>(pts.size());
  if (n < 2) return;
  auto at = [&](int j) -> EelPoint {
    // Mirroring the neighbour makes the curve meet its end points: at u = 0 the weights 1/6, 4/6
    // and 1/6 give exactly pts[0].
    if (j < 0) return {2 * pts[0].x - pts[1].x, 2 * pts[0].y - pts[1].y};
    if (j >= n) return {2 * pts[n - 1].x - pts[n - 2].x, 2 * pts[n - 1].y - pts[n - 2].y};
    return pts[static_cast<std::size_t>(j)];
  };
  // u = -0.125 gives k = 0 and f = -0.125; visiting five points instead of four covers both signs
  // of f.
  const int k = static_cast<int>(u);  // towards zero
  const double f = u - k;
  for (int i = 0; i < 5; ++i) {
    const double w = basis(f + 2 - i);
    if (w <= 0.0) continue;
    const EelPoint p = at(k - 2 + i);
    x += w * p.x;
    y += w * p.y;
  }
}

void EelMesh::build(const Eel& eel, int tickCount, float fraction) {
  colours.clear();
  overlay.clear();
  colourStrips.clear();
  overlayStrips.clear();
  const auto& segments = eel.segments();
  if (segments.empty()) return;
  const auto& path = eel.path();
  const auto& points = eel.controlPoints();

  int offset = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (segments[0]->on(path[i])) {
      offset = static_cast<int>(i);
      break;
    }
  }
  const int t = eel.nextStep() == -1 ? tickCount + 1 : eel.nextStep();
  // Share of the step still ahead: next step at tick 20, now 8, interval 16 gives 0.75, falling to
  // 0 as the step comes due.
  const double C = (t - (tickCount + static_cast<double>(fraction))) / std::max(1, eel.stepInterval());

  auto emit = [&](double w, int repeats, std::uint32_t colour) {
    for (int j = 0; j < repeats; ++j) {
      double px, py;
      curve(points, w - 0.125, px, py);
      for (int k = 8 * j; k <= 8 * j + 8; ++k) {
        double cx, cy;
        curve(points, w + k / 8.0, cx, cy);
        const double theta = std::atan2(py - cy, px - cx) - std::numbers::pi / 4.0;
        const double c = 15.0 * std::cos(theta);
        const double s = 15.0 * std::sin(theta);
        const std::uint32_t diffuse = j == 0 ? colour : 0u;
        const std::uint32_t white = diffuse != 0 ? 0xFFFFFFFFu : 0u;
        const float u = static_cast<float>(k / 8.0);
        const EelVertex a{
            static_cast<float>(cx + s + c) + 0.5f, static_cast<float>(cy + s - c) + 0.5f, 0.5f, diffuse, u, 0.0f};
        const EelVertex b{
            static_cast<float>(cx - s - c) + 0.5f, static_cast<float>(cy - s + c) + 0.5f, 0.5f, diffuse, u, 1.0f};
        colours.push_back(a);
        colours.push_back(b);
        overlay.push_back({a.x, a.y, a.z, white, a.u, a.v});
        overlay.push_back({b.x, b.y, b.z, white, b.u, b.v});
        px = cx;
        py = cy;
      }
    }
  };

  for (const auto& s : segments) {
    double D = (s->blocked || s->held || eel.holdB()) ? 0.0 : C;
    if (s->backward) D = -C;
    emit(D + offset, s->gap + 1, s->colour);
    // A gap of 3 emits four passes, only the first coloured, and moves on three cells; a gap of 0
    // still moves on one.
    offset += std::max(s->gap, 1);
  }
  emit(0.0, 1, 0u);  // the closing pass: invisible, but counted

  const int m = static_cast<int>(colours.size());
  const int n = static_cast<int>(segments.size());
  const int d = static_cast<int>(eel.dying().size());
  if (n == 1) {
    colourStrips = {{EelTexture::HeadTail, 0, 16}};
    overlayStrips = {{EelTexture::HeadOverlay, 0, 16}};
  } else if (n + d == 2) {
    colourStrips = {{EelTexture::Head, 0, 16}, {EelTexture::Tail, 16, 16}};
    overlayStrips = {{EelTexture::HeadOverlay, 0, 16}, {EelTexture::TailOverlay, 16, 16}};
  } else {
    // The tail strip stops at vertex m - 19, just before the 18 vertices of the closing pass.
    // Three segments without gaps give m = 72: middle 16 to 39, tail 38 to 53, closing pass 54 to
    // 71 undrawn.
    colourStrips = {{EelTexture::Middle, 16, m - 50}, {EelTexture::Tail, m - 34, 14}, {EelTexture::Head, 0, 16}};
    overlayStrips = {{EelTexture::MiddleOverlay, 16, m - 50},
                     {EelTexture::TailOverlay, m - 34, 14},
                     {EelTexture::HeadOverlay, 0, 16}};
  }
}

}  // namespace brinzel
