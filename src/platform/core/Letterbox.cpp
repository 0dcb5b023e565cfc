/*
 * Fits the back buffer into the window at the smaller axis scale and maps window points back
 * through the same rectangle.
 */
#include "Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

RECT letterbox(int sourceWidth, int sourceHeight, int windowWidth, int windowHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return RECT{};
  // 640x480 in 1920x1080 gives scales 3 and 2.25, so the box is 1440x1080 at x 240.
  const double scale =
      std::min(static_cast<double>(windowWidth) / sourceWidth, static_cast<double>(windowHeight) / sourceHeight);
  const int w = std::min(windowWidth, static_cast<int>(sourceWidth * scale + 0.5));
  const int h = std::min(windowHeight, static_cast<int>(sourceHeight * scale + 0.5));
  const int x = (windowWidth - w) / 2;
  const int y = (windowHeight - h) / 2;
  return RECT{x, y, x + w, y + h};
}

POINT windowToBackBuffer(int x, int y, int sourceWidth, int sourceHeight, int windowWidth, int windowHeight) {
  if (sourceWidth == windowWidth && sourceHeight == windowHeight) return POINT{x, y};
  const RECT box = letterbox(sourceWidth, sourceHeight, windowWidth, windowHeight);
  const long boxWidth = box.right - box.left;
  const long boxHeight = box.bottom - box.top;
  // Rounding can flatten a box to nothing (1000x1 in 100x100 has height 0), which would divide by
  // zero below.
  if (boxWidth <= 0 || boxHeight <= 0) return POINT{x, y};
  // Pixel centres map to pixel centres, so a click lands on the back-buffer
  // pixel that the window pixel shows.
  const double bx = std::floor((x - box.left + 0.5) * sourceWidth / static_cast<double>(boxWidth));
  const double by = std::floor((y - box.top + 0.5) * sourceHeight / static_cast<double>(boxHeight));
  // Floored before the cast, which truncates towards zero: at x 239 above, -0.22 must give -1, not
  // pixel 0.
  return POINT{static_cast<long>(bx), static_cast<long>(by)};
}

}  // namespace platform
