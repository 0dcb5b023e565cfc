#pragma once

#include <cstdint>
#include <memory>

namespace kestrune {

// Where a bitmap's pixels come from: width x height ARGB words, rows stride
// pixels apart, with the crop and extend of a tile's border.
struct AtlasBitmapSource {
  bool bordered = false;
  int width = 0;
  const std::uint32_t* pixels = nullptr;
  int stride = 0;
  int height = 0;
  int cropLeft = 0;
  int cropTop = 0;
  int extendRight = 0;
  int extendBottom = 0;
};

// One bitmap cut out for the atlas, ready to be placed: the tight box around
// its visible pixels (a picture with alpha) with its margin, the colour bled
// into its transparent pixels. Made from the source's own pixels alone, so
// any thread may make one.
struct AtlasBitmap {
  // Throws when the box is empty or larger than maxWidth x maxHeight.
  static AtlasBitmap cut(const AtlasBitmapSource& source, bool alpha, int maxWidth, int maxHeight);

  std::unique_ptr<std::uint32_t[]> pixels;  // width x height
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int qx0 = 0, qy0 = 0, qx1 = 0, qy1 = 0;  // the quad's corners, in source pixels
  bool alpha = false;
};

}  // namespace kestrune
