/*
 * Fits a fixed logical space into a back buffer of another shape and converts between the two.
 * fit() derives all the sizes that the other methods read, so it must run again whenever the
 * buffer size changes.
 */
#include "render/ScreenFit.h"

#include "kestrune/platform/Device.h"

namespace kestrune {

ScreenFit::ScreenFit(int logicalWidth, int logicalHeight) : logicalWidth(logicalWidth), logicalHeight(logicalHeight) {
  fit(logicalWidth, logicalHeight);
}

void ScreenFit::fit(int width, int height) {
  targetWidth = width;
  targetHeight = height;
  const float sx = static_cast<float>(logicalWidth) / static_cast<float>(targetWidth);
  const float sy = static_cast<float>(logicalHeight) / static_cast<float>(targetHeight);
  // The axis with the larger ratio fills the buffer and the other shrinks. For 800 x 600 in 1920 x
  // 1080 the ratios are 0.417 and 0.556, so scaleX is 0.75, the area 1440 wide and each side bar
  // 240.
  if (sx > sy) {
    scaleX = 1.0f;
    scaleY = sy / sx;
  } else {
    scaleY = 1.0f;
    scaleX = sx / sy;
  }
  areaWidth = static_cast<int>(static_cast<float>(targetWidth) * scaleX);
  barX = (targetWidth - areaWidth) / 2;
  areaHeight = static_cast<int>(static_cast<float>(targetHeight) * scaleY);
  barY = (targetHeight - areaHeight) / 2;
  // The bar width in logical units: 240 * 800 / 1440 gives 133.
  marginX = areaWidth > 0 ? barX * logicalWidth / areaWidth : 0;
  marginY = areaHeight > 0 ? barY * logicalHeight / areaHeight : 0;
}

void ScreenFit::applyProjection(platform::Device& device) const {
  // y grows downwards: top is the smaller coordinate.
  const platform::D3DMATRIX projection = platform::matrixOrthoOffCenterLH(
      static_cast<float>(-marginX), static_cast<float>(logicalWidth + marginX),
      static_cast<float>(logicalHeight + marginY), static_cast<float>(-marginY), 0.0f, 1.0f);
  device.setTransform(platform::D3DTS_PROJECTION, projection);
  device.setTransform(platform::D3DTS_VIEW, platform::D3DMATRIX{});
}

void ScreenFit::clearBars(platform::Device& device) const {
  using namespace platform;
  const DWORD flags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
  const D3DCOLOR black = 0xFF000000u;
  if (barX > 0) {
    const D3DRECT rects[2] = {{0, 0, barX, targetHeight}, {targetWidth - barX, 0, targetWidth, targetHeight}};
    device.clear(2, rects, flags, black, 1.0f, 0);
  }
  if (barY >= 1) {
    const D3DRECT rects[2] = {{0, 0, targetWidth, barY}, {0, targetHeight - barY, targetWidth, targetHeight}};
    device.clear(2, rects, flags, black, 1.0f, 0);
  }
}

void ScreenFit::toLogical(int px, int py, int& x, int& y) const {
  // Removes the bar, then rescales: pixel 960 becomes 720 * 800 / 1440 = 400, the logical centre.
  const int w = targetWidth - 2 * barX;
  const int h = targetHeight - 2 * barY;
  x = w != 0 ? (px - barX) * logicalWidth / w : 0;
  y = h != 0 ? (py - barY) * logicalHeight / h : 0;
}

}  // namespace kestrune
