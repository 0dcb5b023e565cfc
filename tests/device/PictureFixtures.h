// Small JPEG and PNG files written in memory by the real encoders.
#pragma once

#include <cstdint>
#include <vector>

namespace devicetest {

struct PngSpec {
  int colourType;  // PNG_COLOR_TYPE_*
  int bitDepth;
  unsigned width;
  unsigned height;
  bool transparentIndex0 = false;  // palette pictures: a tRNS chunk making index 0 clear
};

// Pixel (x, y) of the written picture, as RGBA 8-bit; grey pictures use r.
struct Rgba {
  std::uint8_t r, g, b, a;
};
Rgba pngSource(const PngSpec& shape, unsigned x, unsigned y);

std::vector<std::uint8_t> makePng(const PngSpec& shape);
// 3 components (colour) or 1 (grey); flat colour so decoding is near exact.
std::vector<std::uint8_t> makeJpeg(unsigned width, unsigned height, int components, Rgba colour);

}  // namespace devicetest
