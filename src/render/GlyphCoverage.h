#pragma once

#include <vector>

struct FT_Bitmap_;

namespace kestrune {

// A FreeType glyph bitmap read as one coverage byte (0 ... 255) a pixel, top
// row first. Fonts come from downloaded packs, so the layout is taken from
// the bitmap (pixel mode, pitch of either sign, padding) and never assumed.
class GlyphCoverage {
public:
  // True for 8-bit grey and the packed 1, 2 and 4-bit grey modes whose pitch
  // covers a row; false for colour and LCD subpixel glyphs.
  static bool supported(const FT_Bitmap_& bitmap);
  // width x rows bytes; empty when the mode is not supported.
  static std::vector<unsigned char> read(const FT_Bitmap_& bitmap);
};

}  // namespace kestrune
