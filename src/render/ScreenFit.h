#pragma once

namespace platform {
class Device;
}

namespace kestrune {

// Maps the logical drawing space onto the back buffer: uniform scale,
// centred, black bars on the sides that are left over. The picture lands on
// whole pixels: the projection reaches into the bars by exactly the bars'
// widths in logical units, so the area's edges are pixel edges.
struct ScreenFit {
  ScreenFit(int logicalWidth, int logicalHeight);

  void fit(int targetWidth, int targetHeight);
  void applyProjection(platform::Device& device) const;
  void clearBars(platform::Device& device) const;
  // Back-buffer pixels to logical units; positions in the bars come out
  // outside the logical space and are not clamped.
  void toLogical(int px, int py, int& x, int& y) const;

  int logicalWidth = 0;
  int logicalHeight = 0;
  int targetWidth = 0;
  int targetHeight = 0;
  int barX = 0;  // left and top bars; the right and bottom ones take the rest
  int barY = 0;
  int areaWidth = 0;
  int areaHeight = 0;
  // The bars in logical units, each side on its own.
  float marginLeft = 0.0f;
  float marginRight = 0.0f;
  float marginTop = 0.0f;
  float marginBottom = 0.0f;
};

}  // namespace kestrune
