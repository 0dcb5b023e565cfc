/*
 * Feeds hand-made FreeType bitmaps to GlyphCoverage and checks the coverage it returns, one byte
 * per pixel from 0 to 255. The bitmaps differ in bit depth, row padding and row direction but hold
 * known pictures, so the results can be compared row by row. Modes or row lengths that cannot be
 * read must be refused by supported().
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "render/GlyphCoverage.h"

using kestrune::GlyphCoverage;

namespace {

// The FT_Bitmap only points into bytes, so the vector must outlive it and must not be resized
// while it is in use.
FT_Bitmap bitmap(unsigned char mode, unsigned width, unsigned rows, int pitch, std::vector<unsigned char>& bytes) {
  FT_Bitmap bm{};
  bm.pixel_mode = mode;
  bm.width = width;
  bm.rows = rows;
  bm.pitch = pitch;
  bm.buffer = bytes.data();
  bm.num_grays = mode == FT_PIXEL_MODE_GRAY ? 256 : 0;
  return bm;
}

using Rows = std::vector<std::vector<unsigned char>>;

// Cuts the result into rows. It is tightly packed, width bytes to a row with the top row first,
// whatever the pitch of the source was.
Rows rowsOf(const FT_Bitmap& bm) {
  const std::vector<unsigned char> v = GlyphCoverage::read(bm);
  EXPECT_EQ(v.size(), static_cast<std::size_t>(bm.width) * bm.rows);
  Rows out;
  for (unsigned y = 0; y < bm.rows; ++y) out.emplace_back(v.begin() + y * bm.width, v.begin() + (y + 1) * bm.width);
  return out;
}

}  // namespace

TEST(GlyphCoverage, EachPackedModeAndPitchReadsTheSamePicture) {
  // 10 x 2 pixels: top row x = 0 and x = 9 on, bottom row x = 1 only.
  const Rows expected = {{255, 0, 0, 0, 0, 0, 0, 0, 0, 255}, {0, 255, 0, 0, 0, 0, 0, 0, 0, 0}};
  struct Case {
    const char* what;
    unsigned char mode;
    int pitch;
    std::vector<unsigned char> bytes;
  };
  // The leftmost pixel is in the highest bits: in mono, 0x80 sets x = 0 and 0x40 in the second
  // byte sets x = 9. With a negative pitch the bottom row comes first in memory. The 0xEE and 9
  // bytes are padding and must not reach the result.
  std::vector<Case> cases = {
      {"mono, tight", FT_PIXEL_MODE_MONO, 2, {0x80, 0x40, 0x40, 0x00}},
      {"mono, padded to 4", FT_PIXEL_MODE_MONO, 4, {0x80, 0x40, 0xEE, 0xEE, 0x40, 0x00, 0xEE, 0xEE}},
      {"mono, bottom-up", FT_PIXEL_MODE_MONO, -2, {0x40, 0x00, 0x80, 0x40}},
      {"grey, padded, bottom-up", FT_PIXEL_MODE_GRAY, -12, {0,   255, 0, 0, 0, 0, 0, 0, 0, 0,   9, 9,
                                                            255, 0,   0, 0, 0, 0, 0, 0, 0, 255, 9, 9}},
      {"2-bit", FT_PIXEL_MODE_GRAY2, 3, {0xC0, 0x00, 0x30, 0x30, 0x00, 0x00}},
      {"4-bit", FT_PIXEL_MODE_GRAY4, 5, {0xF0, 0, 0, 0, 0x0F, 0x0F, 0, 0, 0, 0}},
  };
  for (Case& c : cases) {
    const FT_Bitmap bm = bitmap(c.mode, 10, 2, c.pitch, c.bytes);
    EXPECT_TRUE(GlyphCoverage::supported(bm)) << c.what;
    EXPECT_EQ(rowsOf(bm), expected) << c.what;
  }
}

TEST(GlyphCoverage, GreyLevelsScaleToFullCoverage) {
  std::vector<unsigned char> bytes = {0, 1, 2, 3, 4, 9};
  FT_Bitmap bm = bitmap(FT_PIXEL_MODE_GRAY, 6, 1, 6, bytes);
  bm.num_grays = 5;  // levels 0 ... 4; anything above counts as full
  // Level n becomes n * 255 / 4 rounded down: 63.75 gives 63, 127.5 gives 127 and 191.25 gives
  // 191. Level 9 is held at 255.
  EXPECT_EQ(rowsOf(bm), (Rows{{0, 63, 127, 191, 255, 255}}));
  std::vector<unsigned char> two = {0x1B};  // 2-bit levels 0, 1, 2, 3
  // 0x1B is 00 01 10 11 in binary, and with three as the highest level one step is 255 / 3 = 85.
  EXPECT_EQ(rowsOf(bitmap(FT_PIXEL_MODE_GRAY2, 4, 1, 1, two)), (Rows{{0, 85, 170, 255}}));
}

TEST(GlyphCoverage, RefusesColourSubpixelAndShortRows) {
  std::vector<unsigned char> bytes(64, 0xFF);
  for (unsigned char mode : {FT_PIXEL_MODE_BGRA, FT_PIXEL_MODE_LCD, FT_PIXEL_MODE_LCD_V, FT_PIXEL_MODE_NONE}) {
    // Sixteen bytes are enough for four pixels even at four bytes each, so it is the mode that is
    // refused here and not the row length.
    const FT_Bitmap bm = bitmap(mode, 4, 4, 16, bytes);
    EXPECT_FALSE(GlyphCoverage::supported(bm)) << int(mode);
    EXPECT_TRUE(GlyphCoverage::read(bm).empty()) << int(mode);
  }
  // 9 one-bit pixels need two bytes a row; 8 grey pixels need eight.
  EXPECT_FALSE(GlyphCoverage::supported(bitmap(FT_PIXEL_MODE_MONO, 9, 2, 1, bytes)));
  EXPECT_FALSE(GlyphCoverage::supported(bitmap(FT_PIXEL_MODE_GRAY, 8, 2, -7, bytes)));
  // An empty glyph (a space) reads as nothing.
  EXPECT_TRUE(GlyphCoverage::supported(bitmap(FT_PIXEL_MODE_MONO, 0, 0, 0, bytes)));
  EXPECT_TRUE(GlyphCoverage::read(bitmap(FT_PIXEL_MODE_MONO, 0, 0, 0, bytes)).empty());
}
