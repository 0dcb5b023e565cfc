/*
 * Places the logical picture in the back buffer and derives the projection, the bars and the click
 * mapping from that one placement. fit computes the area, bars and margins, and the other methods
 * only read them, so a resize needs fit before a new applyProjection. Within a frame
 * applyProjection comes before the drawing and clearBars after it.
 */
#include "render/ScreenFit.h"

#include <algorithm>

#include "kestrune/platform/Device.h"

namespace kestrune {

ScreenFit::ScreenFit(int logicalWidth, int logicalHeight) : logicalWidth(logicalWidth), logicalHeight(logicalHeight) {
  fit(logicalWidth, logicalHeight);
}

void ScreenFit::fit(int width, int height) {
  // Sizes below 1 count as 1, so the clamps below never get an upper bound under their lower one.
  targetWidth = std::max(1, width);
  targetHeight = std::max(1, height);
  const double scale =
      std::min(static_cast<double>(targetWidth) / logicalWidth, static_cast<double>(targetHeight) / logicalHeight);
  // A 640 x 480 space in a 1920 x 1080 buffer gets scale min(3, 2.25), so an area of 1440 x 1080
  // and side bars of 240 pixels, or 106.67 logical units.
  areaWidth = std::clamp(static_cast<int>(logicalWidth * scale + 0.5), 1, targetWidth);
  areaHeight = std::clamp(static_cast<int>(logicalHeight * scale + 0.5), 1, targetHeight);
  barX = (targetWidth - areaWidth) / 2;
  barY = (targetHeight - areaHeight) / 2;
  // Taken from the rounded area instead of scale, so the margins stand for whole pixels.
  const double unitsX = static_cast<double>(logicalWidth) / areaWidth;
  const double unitsY = static_cast<double>(logicalHeight) / areaHeight;
  marginLeft = static_cast<float>(barX * unitsX);
  marginRight = static_cast<float>((targetWidth - barX - areaWidth) * unitsX);
  marginTop = static_cast<float>(barY * unitsY);
  marginBottom = static_cast<float>((targetHeight - barY - areaHeight) * unitsY);
}

void ScreenFit::applyProjection(platform::Device& device) const {
  // y grows downwards: top is the smaller coordinate.
  const platform::D3DMATRIX projection =
      platform::matrixOrthoOffCenterLH(-marginLeft, static_cast<float>(logicalWidth) + marginRight,
                                       static_cast<float>(logicalHeight) + marginBottom, -marginTop, 0.0f, 1.0f);
  device.setTransform(platform::D3DTS_PROJECTION, projection);
  device.setTransform(platform::D3DTS_VIEW, platform::D3DMATRIX{});
  // The bars are cleared once the frame is drawn (clearBars), so what a
  // draw would shade there is never seen: draws are kept to the area.
  const platform::RECT area{barX, barY, barX + areaWidth, barY + areaHeight};
  device.setDrawArea(&area);
}

void ScreenFit::clearBars(platform::Device& device) const {
  using namespace platform;
  const DWORD flags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
  const D3DCOLOR black = 0xFF000000u;
  const int right = barX + areaWidth;
  const int bottom = barY + areaHeight;
  if (barX > 0 || right < targetWidth) {
    const D3DRECT rects[2] = {{0, 0, barX, targetHeight}, {right, 0, targetWidth, targetHeight}};
    device.clear(2, rects, flags, black, 1.0f, 0);
  }
  if (barY > 0 || bottom < targetHeight) {
    const D3DRECT rects[2] = {{0, 0, targetWidth, barY}, {0, bottom, targetWidth, targetHeight}};
    device.clear(2, rects, flags, black, 1.0f, 0);
  }
}

void ScreenFit::toLogical(int px, int py, int& x, int& y) const {
  // Pixel centres: the pixel a click lands on is the one whose centre
  // the logical point shows through.
  const auto floorDiv = [](long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  // Needs a floor, since plain division rounds towards zero: with the 240-pixel bar above, px 239
  // gives -640 / 2880, which must become -1 and not 0, the picture's first column.
  x = static_cast<int>(floorDiv((2L * (px - barX) + 1) * logicalWidth, 2L * areaWidth));
  y = static_cast<int>(floorDiv((2L * (py - barY) + 1) * logicalHeight, 2L * areaHeight));
}

}  // namespace kestrune
