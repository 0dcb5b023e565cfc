#include "render/AtlasBitmap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "common/KestruneException.h"

namespace kestrune {

namespace {

bool transparent(std::uint32_t pixel) { return (pixel >> 24) == 0; }

// The colour bleed's steps, four pixels at a time: every transparent pixel
// of own takes the pixel of from beside it. No branch on the pixels, so
// that it runs at memory speed whatever the alpha pattern.
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));

template <class V>
V pickVisible(V own, V from) {
  // All ones where own's alpha is not 0: (a + 255) >> 8 is 1 for a in 1..255.
  const V visible = V{} - (((own >> 24) + 0xFFu) >> 8);
  return (own & visible) | (from & ~visible);
}

void pick4(std::uint32_t* out, const std::uint32_t* own, const std::uint32_t* from) {
  Pixels4 a, b;
  std::memcpy(&a, own, sizeof a);
  std::memcpy(&b, from, sizeof b);
  a = pickVisible(a, b);
  std::memcpy(out, &a, sizeof a);
}

// row from the row beside it, as it was before the step.
void bleedFrom(std::uint32_t* row, const std::uint32_t* from, int n) {
  int c = 0;
  for (; c + 4 <= n; c += 4) pick4(row + c, row + c, from + c);
  for (; c < n; ++c) row[c] = pickVisible(row[c], from[c]);
}

// From the right and from the left neighbour in the row itself. Each group
// of four reads its neighbours before it is written and before the next
// group is, so the step reads the row as it was before it.
void bleedFromRight(std::uint32_t* row, int n) {
  int c = 0;
  for (; c + 5 <= n; c += 4) pick4(row + c, row + c, row + c + 1);
  for (; c + 1 < n; ++c) row[c] = pickVisible(row[c], row[c + 1]);
}
void bleedFromLeft(std::uint32_t* row, int n) {
  int c = n - 1;
  for (; c - 4 >= 0; c -= 4) pick4(row + c - 3, row + c - 3, row + c - 4);
  for (; c >= 1; --c) row[c] = pickVisible(row[c], row[c - 1]);
}

// The alpha bytes kept aside while the bleed copies whole pixels, and put
// back after it, four pixels at a time.
void keepAlpha(std::uint32_t* saved, const std::uint32_t* px, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Pixels4 a;
    std::memcpy(&a, px + i, sizeof a);
    a &= 0xFF000000u;
    std::memcpy(saved + i, &a, sizeof a);
  }
  for (; i < n; ++i) saved[i] = px[i] & 0xFF000000u;
}
void restoreAlpha(std::uint32_t* px, const std::uint32_t* saved, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Pixels4 a, k;
    std::memcpy(&a, px + i, sizeof a);
    std::memcpy(&k, saved + i, sizeof k);
    a = (a & 0x00FFFFFFu) | k;
    std::memcpy(px + i, &a, sizeof a);
  }
  for (; i < n; ++i) px[i] = (px[i] & 0x00FFFFFFu) | saved[i];
}

}  // namespace

AtlasBitmap AtlasBitmap::cut(const AtlasBitmapSource& source, bool alpha, int maxWidth, int maxHeight) {
  const bool bordered = source.bordered;
  const int width = source.width;
  const int height = source.height;
  const int stride = source.stride;
  const std::uint32_t* pixels = source.pixels;
  const int cropLeft = source.cropLeft;
  const int cropTop = source.cropTop;
  const int extendRight = source.extendRight;
  const int extendBottom = source.extendBottom;
  auto sourceRow = [&](int y) { return pixels + static_cast<std::ptrdiff_t>(y) * stride; };
  int x0, y0, x1, y1;
  if (!alpha && bordered) {
    x0 = 0;
    y0 = 0;
    x1 = width;
    y1 = height;
  } else if (!alpha) {
    x0 = cropLeft - 1;
    y0 = cropTop - 1;
    x1 = width - extendRight + 1;
    y1 = height - extendBottom + 1;
  } else {
    // The tight box around every pixel that is not fully transparent: each
    // row is looked at from both ends up to its first visible pixel.
    x0 = width;
    y0 = height;
    x1 = 0;
    y1 = 0;
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* row = sourceRow(y);
      int left = 0;
      while (left < width && transparent(row[left])) ++left;
      if (left == width) continue;
      int right = width;
      while (transparent(row[right - 1])) --right;
      x0 = std::min(x0, left);
      x1 = std::max(x1, right);
      y0 = std::min(y0, y);
      y1 = y + 1;
    }
    if (x1 <= x0 || y1 <= y0) {
      x0 = 0;
      y0 = 0;
      x1 = width;
      y1 = height;
    }
    x0 -= cropLeft;
    y0 -= cropTop;
    x1 += 2 * extendRight;
    y1 += 2 * extendBottom;
    if (!bordered) {
      x0 -= 2;
      y0 -= 2;
      x1 += 2;
      y1 += 2;
    }
  }
  const int cols = x1 - x0;
  const int rows = y1 - y0;
  // Checked before copying: nothing is registered for a rejected bitmap.
  if (cols > maxWidth || rows > maxHeight || cols <= 0 || rows <= 0)
    throw KestruneException("TextureRepository", 1317, "bitmap data is too large");

  AtlasBitmap b;
  const std::size_t count = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
  b.pixels = std::make_unique_for_overwrite<std::uint32_t[]>(count);
  std::uint32_t* px = b.pixels.get();
  auto at = [&](int r) { return px + static_cast<std::size_t>(r) * static_cast<std::size_t>(cols); };
  // Each row's part inside the source in one copy; the rest is 0.
  const int firstColumn = std::clamp(-x0, 0, cols);
  const int endColumn = std::clamp(width - x0, firstColumn, cols);
  for (int r = 0; r < rows; ++r) {
    std::uint32_t* out = at(r);
    const int sy = y0 + r;
    if (sy < 0 || sy >= height || endColumn == firstColumn) {
      std::fill(out, out + cols, 0u);
      continue;
    }
    std::fill(out, out + firstColumn, 0u);
    std::memcpy(out + firstColumn, sourceRow(sy) + (x0 + firstColumn),
                static_cast<std::size_t>(endColumn - firstColumn) * sizeof(std::uint32_t));
    std::fill(out + endColumn, out + cols, 0u);
  }

  if (alpha) {
    // Bleed colour into transparent pixels so bilinear filtering never pulls
    // black in at the edges; the alpha bytes are restored afterwards.
    const auto saved = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    keepAlpha(saved.get(), px, count);
    for (int round = 0; round < 2; ++round) {
      // Down and then up, a row at a time (each column only ever reads its
      // own pixels, so this is the column-by-column order with the loops
      // swapped), then left and right along each row.
      for (int r = 0; r <= rows - 2; ++r) bleedFrom(at(r), at(r + 1), cols);
      for (int r = rows - 1; r >= 1; --r) bleedFrom(at(r), at(r - 1), cols);
      for (int r = 0; r < rows; ++r) {
        bleedFromRight(at(r), cols);
        bleedFromLeft(at(r), cols);
      }
    }
    restoreAlpha(px, saved.get(), count);
  }

  b.x = x0;
  b.y = y0;
  b.width = cols;
  b.height = rows;
  b.qx0 = x0 + 1 - cropLeft;
  b.qy0 = y0 + 1 - cropTop;
  b.qx1 = x1 - 1 + 2 * extendRight;
  b.qy1 = y1 - 1 + 2 * extendBottom;
  b.alpha = alpha;
  return b;
}

}  // namespace kestrune
