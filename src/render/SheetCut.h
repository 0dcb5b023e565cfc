#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "render/AtlasBitmap.h"

namespace kestrune {

// How a picture is cut into atlas bitmaps, in the order they are
// registered: a sheet into equal frames row by row (one bitmap each, or
// the tiles of each frame when a frame is larger than the device's
// textures), a whole image into tiles of at most 512 x 512. Every tile
// keeps a one-pixel border from its neighbours. Reads nothing but the
// pixels it is given, so any thread may cut.
class SheetCut {
public:
  using Emit = std::function<void(const AtlasBitmapSource&)>;
  struct Tiles {
    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    int count() const { return columns * rows; }
  };

  SheetCut(int frameWidth, int frameHeight, int maxTextureWidth, int maxTextureHeight);

  // Frames that do not fit a texture are cut into tiles.
  bool tiled() const { return isTiled; }
  const Tiles& tiles() const { return frameTiles; }
  // The sheet holds at least one frame and frames have a size.
  bool fits(int sheetWidth, int sheetHeight) const;
  int bitmapCount(int sheetWidth, int sheetHeight) const;
  // Every frame of a sheet that fits.
  void cut(const std::uint32_t* pixels, int stride, int sheetWidth, int sheetHeight, const Emit& emit) const;

  // The tiles of a whole image.
  static Tiles imageTiles(int width, int height, int maxTextureWidth, int maxTextureHeight);
  // One frame of frameWidth x frameHeight at (ox0, oy0) of a source of
  // sw x sh (pitch in pixels) in count tiles of tiles.width x tiles.height;
  // scratch holds (width + 2) x (height + 2).
  static void cutTiles(const std::uint32_t* source, int pitch, int sw, int sh, int ox0, int oy0, int frameWidth,
                       int frameHeight, const Tiles& tiles, int count, std::uint32_t* scratch, const Emit& emit);
  // The same bitmaps cut out, those whose place in that order is part
  // modulo parts (part 0 of 1: all of them).
  std::vector<AtlasBitmap> cutOut(const std::uint32_t* pixels, int stride, int sheetWidth, int sheetHeight, bool alpha,
                                  int part = 0, int parts = 1) const;
  static std::vector<AtlasBitmap> cutOutImage(const std::uint32_t* pixels, int width, int height, bool alpha,
                                              int maxTextureWidth, int maxTextureHeight, int part = 0, int parts = 1);

private:
  int frameW;
  int frameH;
  int maxW;
  int maxH;
  bool isTiled = false;
  Tiles frameTiles;
};

}  // namespace kestrune
