/*
 * Slices a sheet of equal frames, or one whole picture, into the bitmaps an atlas takes. The
 * constructor decides once whether a frame fits a texture and, if not, which tile grid splits it.
 * cut then walks the frames row by row and hands each bitmap to emit, going through cutTiles for
 * tiled frames. cutOut and cutOutImage number the bitmaps in that order and keep one part's share,
 * so the order has to be the same for each part.
 */
#include "render/SheetCut.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kestrune {

SheetCut::SheetCut(int frameWidth, int frameHeight, int maxTextureWidth, int maxTextureHeight)
    : frameW(frameWidth), frameH(frameHeight), maxW(maxTextureWidth), maxH(maxTextureHeight) {
  // Leaves room for the border pixel on either side of a tile.
  const int L = maxTextureWidth - 2;
  const int M = maxTextureHeight - 2;
  int widthHalvings = 0, heightHalvings = 0;
  // Rounding up counts enough halvings for the shifted width to stay within L: with L 510, a
  // 1021-wide frame goes 1021, 511, 256, so tiles are 1021 >> 2 = 255 wide and five columns cover
  // it.
  for (int w = frameW; w > L && w > 1; w = (w + 1) / 2) ++widthHalvings;
  for (int h = frameH; h > M && h > 1; h /= 2) ++heightHalvings;
  isTiled = frameW > L || frameH > M;
  if (!isTiled || frameW <= 0 || frameH <= 0) return;
  const int tw = frameW >> widthHalvings;
  const int th = frameH >> heightHalvings;
  if (tw <= 0 || th <= 0) return;  // textures too small for any tile
  int cols = (frameW + tw - 1) / tw;
  while (cols * tw < frameW) ++cols;
  int rows = (frameH + th - 1) / th;
  while (rows * th < frameH) ++rows;
  frameTiles = Tiles{tw, th, cols, rows};
}

bool SheetCut::fits(int sheetWidth, int sheetHeight) const {
  return frameW > 0 && frameH > 0 && sheetWidth >= frameW && sheetHeight >= frameH &&
         (!isTiled || (frameTiles.width > 0 && frameTiles.height > 0));
}

int SheetCut::bitmapCount(int sheetWidth, int sheetHeight) const {
  // Has to count as cut emits. A 100 x 50 sheet of untiled 32 x 32 frames gives 4 x 2 = 8, partial
  // ones included; tiled frames count only when whole.
  if (!fits(sheetWidth, sheetHeight)) return 0;
  // Untiled, frames cut off by the sheet's right or bottom edge count too.
  if (!isTiled) return ((sheetWidth + frameW - 1) / frameW) * ((sheetHeight + frameH - 1) / frameH);
  return (sheetWidth / frameW) * (sheetHeight / frameH) * frameTiles.count();
}

void SheetCut::cut(const std::uint32_t* pixels, int stride, int sheetWidth, int sheetHeight, const Emit& emit) const {
  if (!fits(sheetWidth, sheetHeight)) return;
  if (!isTiled) {
    // A frame inside the sheet is read straight out of it; one cut off by
    // the sheet's right or bottom edge is copied out and padded with zeros.
    std::vector<std::uint32_t> scratch;
    for (int y = 0; y < sheetHeight; y += frameH)
      for (int x = 0; x < sheetWidth; x += frameW) {
        const std::uint32_t* frame = pixels + static_cast<std::ptrdiff_t>(y) * stride + x;
        if (x + frameW <= sheetWidth && y + frameH <= sheetHeight) {
          emit(AtlasBitmapSource{false, frameW, frame, stride, frameH, 0, 0, 0, 0});
          continue;
        }
        // Reused for the next cut-off frame, so emit must be finished with the pixels when it
        // returns.
        scratch.assign(static_cast<std::size_t>(frameW) * static_cast<std::size_t>(frameH), 0u);
        const int n = std::min(frameW, sheetWidth - x);
        for (int r = 0; r < frameH && y + r < sheetHeight; ++r)
          std::memcpy(&scratch[static_cast<std::size_t>(r) * static_cast<std::size_t>(frameW)],
                      frame + static_cast<std::ptrdiff_t>(r) * stride, static_cast<std::size_t>(n) * 4);
        emit(AtlasBitmapSource{false, frameW, scratch.data(), frameW, frameH, 0, 0, 0, 0});
      }
    return;
  }
  std::vector<std::uint32_t> scratch(static_cast<std::size_t>(frameTiles.width + 2) *
                                     static_cast<std::size_t>(frameTiles.height + 2));
  for (int y = 0; y + frameH <= sheetHeight; y += frameH)
    for (int x = 0; x + frameW <= sheetWidth; x += frameW)
      cutTiles(pixels, stride, sheetWidth, sheetHeight, x, y, frameW, frameH, frameTiles, frameTiles.count(),
               scratch.data(), emit);
}

SheetCut::Tiles SheetCut::imageTiles(int width, int height, int maxTextureWidth, int maxTextureHeight) {
  // A 1300 x 400 picture with 2048 limits gets 512 x 400 tiles in three columns and one row; the
  // last column holds the remaining 276 pixels.
  const int tw = std::min({512, maxTextureWidth, width});
  const int th = std::min({512, maxTextureHeight, height});
  if (tw <= 0 || th <= 0) return Tiles{tw, th, 0, 0};
  return Tiles{tw, th, (width + tw - 1) / tw, (height + th - 1) / th};
}

// Emits the first count tiles of one frame, whose corner is at ox0, oy0 in the source. Each goes
// into a cell two pixels larger than the tile both ways, so that neighbouring tiles overlap by
// their borders. scratch must hold one such cell and is overwritten by each tile.
void SheetCut::cutTiles(const std::uint32_t* source, int pitch, int sw, int sh, int ox0, int oy0, int frameWidth,
                        int frameHeight, const Tiles& tiles, int count, std::uint32_t* scratch, const Emit& emit) {
  const int tw = tiles.width;
  const int th = tiles.height;
  const int columns = tiles.columns;
  const int stride = tw + 2;
  const std::size_t cell = static_cast<std::size_t>(tw + 2) * static_cast<std::size_t>(th + 2);
  for (int i = 0; i < count; ++i) {
    const int c = i % columns;
    const int r = i / columns;
    int x0 = ox0 + c * tw - 1;
    int y0 = oy0 + r * th - 1;
    int w = tw + 2;
    int h = th + 2;
    int cropLeft = 0, cropTop = 0, extendRight = 0, extendBottom = 0;
    // At the sheet's left edge there is no pixel for the border: x0 is -1, so the copy starts at
    // source column 0 and cell column 1.
    if (x0 < 0) {
      cropLeft = -x0;
      x0 = 0;
    }
    if (y0 < 0) {
      cropTop = -y0;
      y0 = 0;
    }
    if (w > frameWidth) extendRight = 1;
    if (h > frameHeight) extendBottom = 1;
    if (y0 + h > sh) {
      h = sh - y0;
      extendBottom = 1;
    }
    // The last column of the 1021-wide frame at ox0 0 has x0 1019 and w 257, cut here to 2: the
    // border pixel and the one remaining frame pixel. The rest of the row becomes zeros.
    if (x0 + w > frameWidth + ox0) {
      w = frameWidth + ox0 - x0;
      extendRight = 1;
    }
    if (x0 + w > sw) w = sw - x0;
    if (y0 + h > frameHeight + oy0) {
      h = frameHeight + oy0 - y0;
      extendBottom = 1;
    }
    // Never past the tile's own cell, whatever the edge arithmetic says.
    const int rowsToCopy = w > 0 && h > 0 ? std::clamp(std::min(h, th + 2 - cropTop), 0, th + 2 - cropTop) : 0;
    // A cropped cell has one column less to fill, hence w - cropLeft. If w was cut at the frame's
    // right edge it was already measured from the moved x0, and extendRight adds the column back.
    const int pixelsPerRow =
        w > 0 && h > 0 ? std::clamp(std::min(w - cropLeft + (cropLeft > 0 ? extendRight : 0), stride - cropLeft), 0,
                                    stride - cropLeft)
                       : 0;
    // Zeros only where no source pixel goes.
    if (rowsToCopy == 0 || pixelsPerRow == 0) {
      std::fill(scratch, scratch + cell, 0u);
    } else {
      // scratch still holds the previous tile, so whatever the copy leaves out must be zeroed:
      // rows above and below, and both ends of each copied row.
      std::fill(scratch, scratch + static_cast<std::ptrdiff_t>(cropTop) * stride, 0u);
      for (int row = 0; row < rowsToCopy; ++row) {
        std::uint32_t* out = scratch + static_cast<std::ptrdiff_t>(cropTop + row) * stride;
        std::fill(out, out + cropLeft, 0u);
        std::memcpy(out + cropLeft, source + static_cast<std::ptrdiff_t>(y0 + row) * pitch + x0,
                    static_cast<std::size_t>(pixelsPerRow) * 4);
        std::fill(out + cropLeft + pixelsPerRow, out + stride, 0u);
      }
      std::fill(scratch + static_cast<std::ptrdiff_t>(cropTop + rowsToCopy) * stride, scratch + cell, 0u);
    }
    emit(AtlasBitmapSource{true, tw + 2, scratch, tw + 2, th + 2, cropLeft, cropTop, extendRight, extendBottom});
  }
}

std::vector<AtlasBitmap> SheetCut::cutOut(const std::uint32_t* pixels, int stride, int sheetWidth, int sheetHeight,
                                          bool alpha, int part, int parts) const {
  std::vector<AtlasBitmap> out;
  // The extra one covers an uneven split: 8 bitmaps over 3 parts reserve 3, which part 0 needs for
  // bitmaps 0, 3 and 6.
  out.reserve(static_cast<std::size_t>(bitmapCount(sheetWidth, sheetHeight) / std::max(parts, 1) + 1));
  int at = 0;
  cut(pixels, stride, sheetWidth, sheetHeight, [&](const AtlasBitmapSource& source) {
    // Each part walks the whole sheet but builds only its own bitmaps; of three parts, part 1
    // keeps 1, 4, 7 and so on. PicturePrefetch::finishCut relies on this to restore the order.
    // parts must not be 0.
    if (at++ % parts == part) out.push_back(AtlasBitmap::cut(source, alpha, maxW, maxH));
  });
  return out;
}

std::vector<AtlasBitmap> SheetCut::cutOutImage(const std::uint32_t* pixels, int width, int height, bool alpha,
                                               int maxTextureWidth, int maxTextureHeight, int part, int parts) {
  const Tiles tiles = imageTiles(width, height, maxTextureWidth, maxTextureHeight);
  std::vector<AtlasBitmap> out;
  if (tiles.count() <= 0) return out;
  out.reserve(static_cast<std::size_t>(tiles.count() / std::max(parts, 1) + 1));
  std::vector<std::uint32_t> scratch(static_cast<std::size_t>(tiles.width + 2) *
                                     static_cast<std::size_t>(tiles.height + 2));
  int at = 0;
  // The picture is both the sheet and its only frame, with rows tightly packed, so width serves as
  // the pitch.
  cutTiles(pixels, width, width, height, 0, 0, width, height, tiles, tiles.count(), scratch.data(),
           [&](const AtlasBitmapSource& source) {
             if (at++ % parts == part)
               out.push_back(AtlasBitmap::cut(source, alpha, maxTextureWidth, maxTextureHeight));
           });
  return out;
}

}  // namespace kestrune
