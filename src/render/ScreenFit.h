#pragma once

namespace platform {
class Device;
}

namespace kestrune {

// Maps the logical drawing space onto the back buffer: uniform scale,
// centred, black bars on the sides that are left over.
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
  int barX = 0;
  int barY = 0;
  int areaWidth = 0;
  int areaHeight = 0;
  int marginX = 0;
  int marginY = 0;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
};

}  // namespace kestrune
