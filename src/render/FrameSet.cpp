/*
 * Cuts a sheet into equal frames, registers their pixels with the texture repository and draws
 * them as quads through the draw buffer. load() settles the pivot and compares the frame size with
 * the device's texture limit: frames that fit go into frameIds, larger ones pass through
 * cutTiles() into tiledFrames. draw() finds the ids again by frame number, and emit() applies
 * pivot, rotation, scale and colour to each quad. Pivot mode, alpha and immediate upload are read
 * during load(), so they must be set before it.
 */
#include "render/FrameSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "render/Bitmap.h"
#include "render/DrawBuffer.h"
#include "render/TextureRepository.h"
#include "common/KestruneException.h"

namespace kestrune {

using namespace platform;

FrameSet::FrameSet(const std::string& name, const Parcel* parcel, int group, int frameWidth, int frameHeight,
                   Device& device, TextureRepository& repository, int capsLine)
    : frameW(frameWidth),
      frameH(frameHeight),
      parcel(parcel),
      group(group),
      name(name),
      device(device),
      repository(repository) {
  // load() needs these limits to decide on tiling, so a device that can't report them fails here,
  // before a picture is decoded.
  const HRESULT hr = device.getDeviceCaps(caps);
  if (failed(hr)) throw KestruneException("FrameSet", capsLine, "get device caps failed", hr);
}

void FrameSet::load() {
  // The constructor accepts a null parcel; frames can still be supplied through addFrame() or
  // cutTiles().
  if (!parcel) throw KestruneException("FrameSet", 90, "no parcel");
  Bitmap bitmap(device, *parcel, name, D3DFMT_A8R8G8B8);
  sheetW = bitmap.width();
  sheetH = bitmap.height();
  // Both sizes are divisors and loop steps below: zero would divide by zero, and a negative step
  // would never reach the sheet's end.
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
  bitmap.lock(pitch, pixels);
  // The pitch is in bytes, and each A8R8G8B8 pixel takes four.
  const int stride = pitch / 4;

  if (pivotMode == PivotTopLeft) {
    pivotX = pivotY = 0.0f;
  } else if (pivotMode == PivotCentre) {
    pivotX = static_cast<float>(frameW) * 0.5f;
    pivotY = static_cast<float>(frameH) * 0.5f;
  } else if (pivotX < 0.0f || pivotY < 0.0f || pivotX > static_cast<float>(sheetW) ||
             pivotY > static_cast<float>(sheetH)) {
    // The throw skips the unlock() at the end, so the lock is released by hand.
    bitmap.unlock();
    throw KestruneException("FrameSet", 129, "bad pivot, point must be within source image area");
  }

  // Two pixels below the device limit, because each tile carries a one-pixel border on both sides.
  const int L = static_cast<int>(caps.maxTextureWidth) - 2;
  const int M = static_cast<int>(caps.maxTextureHeight) - 2;
  int widthHalvings = 0, heightHalvings = 0;
  // Rounds up while the tile width below rounds down, so a tile is never wider than the size
  // tested here. With a limit of 254, a width of 300 needs one halving, to 150.
  for (int w = frameW; w > L && w > 1; w = (w + 1) / 2) ++widthHalvings;
  for (int h = frameH; h > M && h > 1; h /= 2) ++heightHalvings;
  tiled = frameW > L || frameH > M;
  // Counts whole frames only. In the untiled path cut-off frames take an index too: a sheet 100
  // wide with frames of 32 has four entries per row, so the second row starts at frame 4.
  frames = (sheetW / frameW) * (sheetH / frameH);

  if (!tiled) {
    // A frame inside the sheet is read straight out of it; one cut off by
    // the sheet's right or bottom edge is copied out and padded with zeros.
    std::vector<std::uint32_t> scratch;
    for (int y = 0; y < sheetH; y += frameH)
      for (int x = 0; x < sheetW; x += frameW) {
        const std::uint32_t* frame = pixels + static_cast<std::ptrdiff_t>(y) * stride + x;
        if (x + frameW <= sheetW && y + frameH <= sheetH) {
          frameIds.push_back(repository.addBitmap(false, frameW, frame, stride, frameH, 0, 0, 0, 0, alpha, group));
          continue;
        }
        // Zeroed again for each frame, so the padding keeps nothing of the previous one.
        scratch.assign(static_cast<std::size_t>(frameW) * static_cast<std::size_t>(frameH), 0u);
        // The columns still inside the sheet: at x 96 of a sheet 100 wide, a 32-pixel frame copies
        // 4.
        const int n = std::min(frameW, sheetW - x);
        for (int r = 0; r < frameH && y + r < sheetH; ++r)
          std::memcpy(&scratch[static_cast<std::size_t>(r) * static_cast<std::size_t>(frameW)],
                      frame + static_cast<std::ptrdiff_t>(r) * stride, static_cast<std::size_t>(n) * 4);
        frameIds.push_back(repository.addBitmap(false, frameW, scratch.data(), frameH, 0, 0, 0, 0, alpha, group));
      }
  } else {
    // The shift drops a remainder, which can cost an extra column: width 255 with one halving
    // gives tw 127 and (255 + 126) / 127 = 3 columns.
    const int tw = frameW >> widthHalvings;
    const int th = frameH >> heightHalvings;
    int cols = (frameW + tw - 1) / tw;
    while (cols * tw < frameW) ++cols;
    int rows = (frameH + th - 1) / th;
    while (rows * th < frameH) ++rows;
    std::vector<std::uint32_t> scratch(static_cast<std::size_t>(tw + 2) * static_cast<std::size_t>(th + 2));
    // Unlike the untiled path, this one leaves out frames cut off by the sheet's edge.
    for (int y = 0; y + frameH <= sheetH; y += frameH)
      for (int x = 0; x + frameW <= sheetW; x += frameW)
        cutTiles(pixels, stride, sheetW, sheetH, x, y, cols, rows, tw, th, cols * rows, scratch.data());
  }
  // Without this, the bitmaps wait for a later build(), such as the one Graphics2D::loadQueued()
  // runs for its whole batch.
  if (uploadNow) repository.build();
  bitmap.unlock();
  loaded = true;
}

int FrameSet::addFrame(const std::uint32_t* pixels, int width, int height) {
  frameIds.push_back(repository.addBitmap(false, width, pixels, height, 0, 0, 0, 0, alpha, group));
  frames = static_cast<int>(frameIds.size());
  return frames - 1;
}

// Each call adds one frame, numbered by call order. The tile layout is stored once for the whole
// set and overwritten here, so calls on one set must agree on it or draw() will misplace the
// earlier frames.
void FrameSet::cutTiles(const std::uint32_t* source, int pitch, int sw, int sh, int ox0, int oy0, int columns, int rows,
                        int tw, int th, int count, std::uint32_t* scratch) {
  tileW = tw;
  tileH = th;
  tilesPerFrame = count;
  tileCols = columns;
  tileRowCount = rows;
  tiled = true;
  const int stride = tw + 2;
  const std::size_t cell = static_cast<std::size_t>(tw + 2) * static_cast<std::size_t>(th + 2);
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) {
    const int c = i % columns;
    const int r = i / columns;
    // Starts one pixel early to take in the border. With tw 150 in a frame at 0, column 1 covers x
    // 149 to 300.
    int x0 = ox0 + c * tw - 1;
    int y0 = oy0 + r * th - 1;
    int w = tw + 2;
    int h = th + 2;
    int cropLeft = 0, cropTop = 0, extendRight = 0, extendBottom = 0;
    // At the sheet's own left edge there is no border pixel to read: x0 is -1, so one output
    // column is left blank and reading starts at 0.
    if (x0 < 0) {
      cropLeft = -x0;
      x0 = 0;
    }
    if (y0 < 0) {
      cropTop = -y0;
      y0 = 0;
    }
    if (w > frameW) extendRight = 1;
    if (h > frameH) extendBottom = 1;
    if (y0 + h > sh) {
      h = sh - y0;
      extendBottom = 1;
    }
    // Stops at the frame's right edge: for a frame 300 wide, x0 149 and w 152 end at 301, so w
    // becomes 151.
    if (x0 + w > frameW + ox0) {
      w = frameW + ox0 - x0;
      extendRight = 1;
    }
    if (x0 + w > sw) w = sw - x0;
    if (y0 + h > frameH + oy0) {
      h = frameH + oy0 - y0;
      extendBottom = 1;
    }
    // Never past the tile's own cell, whatever the edge arithmetic says.
    const int rowsToCopy = w > 0 && h > 0 ? std::clamp(std::min(h, th + 2 - cropTop), 0, th + 2 - cropTop) : 0;
    // A cropped left column shifts the output right, which costs one pixel unless the right side
    // was clipped already; extendRight then gives it back. A single column with tw and frameW both
    // 200 at x 0 has w 200 and copies min(200 - 1 + 1, 201) = 200.
    const int pixelsPerRow =
        w > 0 && h > 0 ? std::clamp(std::min(w - cropLeft + (cropLeft > 0 ? extendRight : 0), stride - cropLeft), 0,
                                    stride - cropLeft)
                       : 0;
    // Zeros only where no source pixel goes.
    if (rowsToCopy == 0 || pixelsPerRow == 0) {
      std::fill(scratch, scratch + cell, 0u);
    } else {
      // The fills here, beside each row and below the last one cover the rest of the cell; scratch
      // is reused, so a gap would show the previous tile's pixels.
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
    // Empty tiles are registered too, so that index i still stands for column i % columns and row
    // i / columns in draw().
    ids.push_back(repository.addBitmap(true, tw + 2, scratch, th + 2, cropLeft, cropTop, extendRight, extendBottom,
                                       alpha, group));
  }
  tiledFrames[nextTiledFrame++] = std::move(ids);
}

// Works on a copy of the quad, so the template stays unchanged. c and s must be the cosine and
// sine of p.rotation, computed once by draw() for all tiles.
void FrameSet::emit(const Quad& tmpl, const DrawParams& p, float c, float s) const {
  Quad q = tmpl;
  q.blend = p.blend;
  const bool rotate = p.rotation != 0.0f;
  const bool scale = p.scaleX != 1.0f || p.scaleY != 1.0f;
  // Clamping comes before packing: 1.2 would become 306 and spill into the neighbouring channel.
  // The cast rounds down, so 0.5 gives 127.
  auto channel = [](float v) {
    return static_cast<std::uint32_t>(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  const std::uint32_t colour =
      (channel(p.alpha) << 24) | (channel(p.red) << 16) | (channel(p.green) << 8) | channel(p.blue);
  for (Vertex& v : q.vertices) {
    float dx = v.x - pivotX;
    float dy = v.y - pivotY;
    if (rotate) {
      const float rx = c * dx - s * dy;
      dy = s * dx + c * dy;
      dx = rx;
    }
    // Scaling follows rotation, so it stretches along the screen's axes, not the picture's own.
    // Swapping the two changes rotated pictures with unequal scales.
    if (scale) {
      dx *= p.scaleX;
      dy *= p.scaleY;
    }
    // The half pixel lines texels up with Direct3D's pixel centres.
    v.x = p.x + dx - 0.5f;
    v.y = p.y + dy - 0.5f;
    v.z = p.depth;
    v.colour = colour;
  }
  // Without a draw buffer the quad is silently dropped.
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
    const float ox = static_cast<float>((i % tileCols) * tileW);
    const float oy = static_cast<float>((i / tileCols) * tileH);
    DrawParams tile = p;
    // Moves the tile's origin by its offset, rotated and scaled just as emit() treats vertices, so
    // the tiles join as one picture around a shared pivot. The 1 is the border: unrotated at scale
    // 2, an offset of 150 moves the tile by 298.
    tile.x = p.x + p.scaleX * (c * (ox - 1.0f) - s * (oy - 1.0f));
    tile.y = p.y + p.scaleY * (s * (ox - 1.0f) + c * (oy - 1.0f));
    emit(repository.quadFor(ids[static_cast<std::size_t>(i)]), tile, c, s);
  }
}

// Shorthand for draw() with no tint, blend 0 and one scale for both axes.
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
