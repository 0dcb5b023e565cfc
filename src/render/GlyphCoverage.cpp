#include "render/GlyphCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>

namespace kestrune {

namespace {

// The first byte of the top row: with a negative pitch the rows are stored
// bottom-up from buffer on.
const unsigned char* topRow(const FT_Bitmap& bm) {
  if (bm.pitch >= 0 || bm.rows == 0) return bm.buffer;
  return bm.buffer + static_cast<std::ptrdiff_t>(-bm.pitch) * static_cast<std::ptrdiff_t>(bm.rows - 1);
}

// Bits per pixel of the packed grey modes, 0 for the others.
int packedBits(unsigned char mode) {
  switch (mode) {
    case FT_PIXEL_MODE_MONO: return 1;
    case FT_PIXEL_MODE_GRAY2: return 2;
    case FT_PIXEL_MODE_GRAY4: return 4;
    default: return 0;
  }
}

std::size_t rowBytes(const FT_Bitmap& bm) {
  const int bits = packedBits(bm.pixel_mode);
  return bits ? (static_cast<std::size_t>(bm.width) * static_cast<std::size_t>(bits) + 7) / 8 : bm.width;
}

}  // namespace

bool GlyphCoverage::supported(const FT_Bitmap& bm) {
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && packedBits(bm.pixel_mode) == 0) return false;
  // A row holds at least width pixels; a pitch that says otherwise is not a
  // bitmap we can read.
  const long pitch = bm.pitch;
  return static_cast<std::size_t>(pitch < 0 ? -pitch : pitch) >= rowBytes(bm) || bm.rows == 0;
}

std::vector<unsigned char> GlyphCoverage::read(const FT_Bitmap& bm) {
  if (!supported(bm)) return {};
  const std::size_t width = bm.width, rows = bm.rows;
  std::vector<unsigned char> out(width * rows);
  if (out.empty() || !bm.buffer) return out;
  const int bits = packedBits(bm.pixel_mode);
  // Grey levels run 0 ... levels - 1; the packed modes have 2^bits of them.
  const unsigned levels = bits ? (1u << bits) : (bm.num_grays > 1 ? bm.num_grays : 256u);
  const unsigned char* top = topRow(bm);
  for (std::size_t y = 0; y < rows; ++y) {
    const unsigned char* row = top + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (std::size_t x = 0; x < width; ++x) {
      unsigned v;
      if (bits) {
        const std::size_t bit = x * static_cast<std::size_t>(bits);
        const unsigned shift = 8u - static_cast<unsigned>(bits) - static_cast<unsigned>(bit % 8);
        v = (row[bit / 8] >> shift) & ((1u << bits) - 1u);
      } else {
        v = row[x];
        if (v >= levels) v = levels - 1;
      }
      out[y * width + x] = static_cast<unsigned char>(v * 255u / (levels - 1u));
    }
  }
  return out;
}

}  // namespace kestrune
