/*
 * Turns a sheet picture into numbered frames in the texture repository and draws them as quads.
 * loadFrom() takes bitmaps already cut on a worker, or decodes and cuts the sheet itself; either
 * way the repository's ids end up in frameIds, or in tiledFrames when a frame is split into tiles.
 * draw() looks the ids up again, and emit() places each quad and passes it to the draw buffer.
 * Until frames have been loaded or added, drawing does nothing.
 */
#include "render/FrameSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "render/Bitmap.h"
#include "render/DrawBuffer.h"
#include "render/PicturePrefetch.h"
#include "render/SheetCut.h"
#include "render/TextureRepository.h"
#include "common/KestruneException.h"

namespace kestrune {

using namespace platform;

// Only the device limits are fetched here; the picture waits for loadFrom(). capsLine is the
// number the exception carries if that fails.
FrameSet::FrameSet(const std::string& name, const Parcel* parcel, int group, int frameWidth, int frameHeight,
                   Device& device, TextureRepository& repository, int capsLine)
    : frameW(frameWidth),
      frameH(frameHeight),
      parcel(parcel),
      group(group),
      name(name),
      device(device),
      repository(repository) {
  const HRESULT hr = device.getDeviceCaps(caps);
  if (failed(hr)) throw KestruneException("FrameSet", capsLine, "get device caps failed", hr);
}

// The returned function holds copies of the cut settings and of alpha, not a pointer to this
// object, so it can run on another thread. A change to alpha after this call does not reach it.
// Its pixels must be tightly packed, as width is also passed as the stride.
FrameSet::Cutter FrameSet::cutter() const {
  const SheetCut cut(frameW, frameH, static_cast<int>(caps.maxTextureWidth), static_cast<int>(caps.maxTextureHeight));
  const bool withAlpha = alpha;
  return [cut, withAlpha](const std::uint32_t* pixels, int width, int height, int part, int parts) {
    if (!cut.fits(width, height)) throw KestruneException("FrameSet", 102, "picture smaller than its frames");
    return cut.cutOut(pixels, width, width, height, withAlpha, part, parts);
  };
}

void FrameSet::loadFrom(PicturePrefetch* ahead) {
  if (!parcel) throw KestruneException("FrameSet", 90, "no parcel");
  // Built from the same values as in cutter(), so that the number of bitmaps expected below agrees
  // with what a worker cut.
  const SheetCut cut(frameW, frameH, static_cast<int>(caps.maxTextureWidth), static_cast<int>(caps.maxTextureHeight));
  // Cut on a worker already, or decoded and cut here.
  std::optional<PicturePrefetch::CutPicture> ready;
  if (ahead) ready = ahead->takeCut(this);
  // A result with the wrong number of bitmaps would shift the frame numbers, so it is dropped and
  // the sheet is decoded here.
  if (ready && static_cast<int>(ready->bitmaps.size()) != cut.bitmapCount(ready->width, ready->height)) ready.reset();
  std::optional<Bitmap> bitmap;
  if (ready) {
    sheetW = ready->width;
    sheetH = ready->height;
  } else {
    bitmap.emplace(device, *parcel, name, D3DFMT_A8R8G8B8, ahead);
    sheetW = bitmap->width();
    sheetH = bitmap->height();
  }
  if (frameW <= 0 || frameH <= 0) throw KestruneException("FrameSet", 100, "bad frame size", frameW);
  // Packs come from the network: a sheet smaller than one frame would make
  // the frame copies below overrun the scratch buffer.
  if (sheetW < frameW || sheetH < frameH)
    throw KestruneException(
        "FrameSet", 102, "picture smaller than its frames",
        KestruneException::Detail{name + " is " + std::to_string(sheetW) + " x " + std::to_string(sheetH) +
                                  ", frames " + std::to_string(frameW) + " x " + std::to_string(frameH)});
  int pitch = 0;
  std::uint32_t* pixels = nullptr;
  if (bitmap) bitmap->lock(pitch, pixels);
  // The lock reports bytes, the cutter counts pixels: a pitch of 1024 is a stride of 256. With
  // bitmaps cut ahead there is no lock, and the null pixels and zero stride go unused.
  const int stride = pitch / 4;

  // Pivots are relative to a frame: the centre of a 64 x 48 frame is (32, 24). One set by hand is
  // only checked against the whole sheet, and the check comes before any bitmap is registered.
  if (pivotMode == PivotTopLeft) {
    pivotX = pivotY = 0.0f;
  } else if (pivotMode == PivotCentre) {
    pivotX = static_cast<float>(frameW) * 0.5f;
    pivotY = static_cast<float>(frameH) * 0.5f;
  } else if (pivotX < 0.0f || pivotY < 0.0f || pivotX > static_cast<float>(sheetW) ||
             pivotY > static_cast<float>(sheetH)) {
    if (bitmap) bitmap->unlock();
    throw KestruneException("FrameSet", 129, "bad pivot, point must be within source image area");
  }

  tiled = cut.tiled();
  // Whole frames only: a 200 x 100 sheet of 64 x 48 frames has 3 x 2 = 6, and the strips left over
  // at the right and bottom are ignored.
  frames = (sheetW / frameW) * (sheetH / frameH);
  const SheetCut::Tiles& tiles = cut.tiles();
  if (ready && !tiled) {
    for (AtlasBitmap& b : ready->bitmaps) frameIds.push_back(repository.add(std::move(b), group));
  } else if (ready) {
    const int count = tiles.count();
    // The bitmaps of one frame lie next to each other, so with four tiles per frame, bitmaps 4 to
    // 7 make up frame 1.
    for (std::size_t i = 0; i < ready->bitmaps.size(); i += static_cast<std::size_t>(count))
      addTiles(tiles.columns, tiles.rows, tiles.width, tiles.height,
               ready->bitmaps.begin() + static_cast<std::ptrdiff_t>(i), count);
  } else if (!tiled) {
    cut.cut(pixels, stride, sheetW, sheetH, [this](const AtlasBitmapSource& source) {
      frameIds.push_back(repository.addBitmap(source.bordered, source.width, source.pixels, source.stride,
                                              source.height, 0, 0, 0, 0, alpha, group));
    });
  } else if (tiles.count() > 0) {
    // One buffer serves every tile, with room for one more pixel on each side: a 254 x 254 tile
    // needs 256 x 256.
    std::vector<std::uint32_t> scratch(static_cast<std::size_t>(tiles.width + 2) *
                                       static_cast<std::size_t>(tiles.height + 2));
    // Row by row from the top left, which sets the frame numbers. The bounds leave out partial
    // frames, in step with the count in frames.
    for (int y = 0; y + frameH <= sheetH; y += frameH)
      for (int x = 0; x + frameW <= sheetW; x += frameW)
        cutTiles(pixels, stride, sheetW, sheetH, x, y, tiles.columns, tiles.rows, tiles.width, tiles.height,
                 tiles.count(), scratch.data());
  }
  if (uploadNow) repository.build();
  if (bitmap) bitmap->unlock();
  // Set last, so that an exception on the way does not mark the set as loaded.
  loaded = true;
}

// Returns the number to pass as DrawParams::frame. After three earlier frames the new one is 3,
// and frames becomes 4.
int FrameSet::addFrame(const std::uint32_t* pixels, int width, int height) {
  frameIds.push_back(repository.addBitmap(false, width, pixels, height, 0, 0, 0, 0, alpha, group));
  frames = static_cast<int>(frameIds.size());
  return frames - 1;
}

void FrameSet::cutTiles(const std::uint32_t* source, int pitch, int sw, int sh, int ox0, int oy0, int columns, int rows,
                        int tw, int th, int count, std::uint32_t* scratch) {
  startTiledFrame(columns, rows, tw, th, count);
  std::vector<int> ids;
  SheetCut::cutTiles(source, pitch, sw, sh, ox0, oy0, frameW, frameH, SheetCut::Tiles{tw, th, columns, rows}, count,
                     scratch, [&](const AtlasBitmapSource& s) {
                       ids.push_back(repository.addBitmap(true, s.width, s.pixels, s.height, s.cropLeft, s.cropTop,
                                                          s.extendRight, s.extendBottom, alpha, group));
                     });
  // Frames get their numbers in the order they are cut, and the tile ids stay in the order
  // SheetCut delivers them, which draw() turns back into columns and rows.
  tiledFrames[nextTiledFrame++] = std::move(ids);
}

// One layout is kept for the whole set, so all its tiled frames must share the same tile size and
// grid; the last call wins.
void FrameSet::startTiledFrame(int columns, int rows, int tw, int th, int count) {
  tileW = tw;
  tileH = th;
  tilesPerFrame = count;
  tileCols = columns;
  tileRowCount = rows;
  tiled = true;
}

// Moves count bitmaps out of the caller's vector, beginning at first. The caller must make sure
// that many are there.
void FrameSet::addTiles(int columns, int rows, int tw, int th, std::vector<AtlasBitmap>::iterator first, int count) {
  startTiledFrame(columns, rows, tw, th, count);
  std::vector<int> ids;
  for (int i = 0; i < count; ++i, ++first) ids.push_back(repository.add(std::move(*first), group));
  tiledFrames[nextTiledFrame++] = std::move(ids);
}

// c and s are the cosine and sine of p.rotation, worked out once by draw() since a tiled frame
// calls this for each tile. The quad is copied so that the repository's own stays unplaced.
void FrameSet::emit(const Quad& tmpl, const DrawParams& p, float c, float s) const {
  Quad q = tmpl;
  q.blend = p.blend;
  const bool rotate = p.rotation != 0.0f;
  const bool scale = p.scaleX != 1.0f || p.scaleY != 1.0f;
  auto channel = [](float v) {
    // The clamp keeps a channel from spilling into its neighbour's bits, and the fraction is cut
    // off: 0.5 gives 127, and 1.7 gives 255.
    return static_cast<std::uint32_t>(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  const std::uint32_t colour =
      (channel(p.alpha) << 24) | (channel(p.red) << 16) | (channel(p.green) << 8) | channel(p.blue);
  for (Vertex& v : q.vertices) {
    float dx = v.x - pivotX;
    float dy = v.y - pivotY;
    // Rotation comes before scaling, so the scale acts along the screen's axes. With a quarter
    // turn and scaleY 2, a corner at (10, 0) from the pivot goes to (0, 10) and then to (0, 20).
    if (rotate) {
      const float rx = c * dx - s * dy;
      dy = s * dx + c * dy;
      dx = rx;
    }
    if (scale) {
      dx *= p.scaleX;
      dy *= p.scaleY;
    }
    // Direct3D 9 puts pixel centres at whole coordinates, so without the half pixel shift an
    // unscaled picture would be blurred by filtering.
    v.x = p.x + dx - 0.5f;
    v.y = p.y + dy - 0.5f;
    v.z = p.depth;
    v.colour = colour;
  }
  if (drawBuffer) drawBuffer->addQuad(q);
}

void FrameSet::draw(const DrawParams& p) const {
  const float c = std::cos(p.rotation);
  const float s = std::sin(p.rotation);
  if (!tiled) {
    // Out-of-range frames are a caller error; drawing nothing is the safe answer.
    if (p.frame < 0 || p.frame >= static_cast<int>(frameIds.size())) return;
    emit(repository.quadFor(frameIds[static_cast<std::size_t>(p.frame)]), p, c, s);
    return;
  }
  auto found = tiledFrames.find(p.frame);
  if (found == tiledFrames.end()) return;
  const std::vector<int>& ids = found->second;
  for (int i = 0; i < tilesPerFrame && i < static_cast<int>(ids.size()); ++i) {
    // The tile's number gives its cell: with 4 columns of 256 x 256 tiles, tile 5 is in column 1,
    // row 1, at (256, 256).
    const float ox = static_cast<float>((i % tileCols) * tileW);
    const float oy = static_cast<float>((i / tileCols) * tileH);
    DrawParams tile = p;
    // The tile's offset is rotated and then scaled exactly as emit() treats the corners. Both must
    // keep the same order, or the tiles come apart once a frame is turned and stretched. The 1
    // makes up for the extra pixel around a tile: unrotated and at scale 1, a tile at offset 256
    // is placed at p.x + 255.
    tile.x = p.x + p.scaleX * (c * (ox - 1.0f) - s * (oy - 1.0f));
    tile.y = p.y + p.scaleY * (s * (ox - 1.0f) + c * (oy - 1.0f));
    emit(repository.quadFor(ids[static_cast<std::size_t>(i)]), tile, c, s);
  }
}

// A shorthand for draw() with one scale for both axes, no colour tint and normal blending.
void FrameSet::drawFrame(int frame, float x, float y, float rotation, float alphaValue, float scale,
                         float depth) const {
  DrawParams p;
  p.frame = frame;
  p.x = x;
  p.y = y;
  p.rotation = rotation;
  p.alpha = alphaValue;
  p.red = p.green = p.blue = 1.0f;
  p.scaleX = p.scaleY = scale;
  p.depth = depth;
  p.blend = 0;
  draw(p);
}

}  // namespace kestrune
