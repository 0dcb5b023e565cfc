#include "render/ScreenFit.h"

namespace kestrune {

ScreenFit::ScreenFit(int logicalWidth, int logicalHeight) : logicalWidth(logicalWidth), logicalHeight(logicalHeight) {
  fit(logicalWidth, logicalHeight);
}

void ScreenFit::fit(int width, int height) {
  targetWidth = width;
  targetHeight = height;
  const float sx = static_cast<float>(logicalWidth) / static_cast<float>(targetWidth);
  const float sy = static_cast<float>(logicalHeight) / static_cast<float>(targetHeight);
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
  marginX = areaWidth > 0 ? barX * logicalWidth / areaWidth : 0;
  marginY = areaHeight > 0 ? barY * logicalHeight / areaHeight : 0;
}

void ScreenFit::toLogical(int px, int py, int& x, int& y) const {
  const int w = targetWidth - 2 * barX;
  const int h = targetHeight - 2 * barY;
  x = w != 0 ? (px - barX) * logicalWidth / w : 0;
  y = h != 0 ? (py - barY) * logicalHeight / h : 0;
}

}  // namespace kestrune
