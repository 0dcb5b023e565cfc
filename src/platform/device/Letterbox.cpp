/*
 * Finds the largest centred rectangle of the source's proportions, to the nearest pixel, that fits
 * the window.
 */
#include "Letterbox.h"

#include <algorithm>

namespace platform {

RECT letterbox(int sourceWidth, int sourceHeight, int windowWidth, int windowHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return RECT{};
  const double scale = std::min(static_cast<double>(windowWidth) / sourceWidth,
                                static_cast<double>(windowHeight) / sourceHeight);
  // 640x480 in 1920x1080 scales by min(3, 2.25) to 1440x1080, leaving x at 240.
  const int w = std::min(windowWidth, static_cast<int>(sourceWidth * scale + 0.5));
  const int h = std::min(windowHeight, static_cast<int>(sourceHeight * scale + 0.5));
  // Halving truncates, so an odd spare pixel lands right or below.
  const int x = (windowWidth - w) / 2;
  const int y = (windowHeight - h) / 2;
  return RECT{x, y, x + w, y + h};
}

}  // namespace platform
