/*
 * Checks reading PNG and JPEG files through the info pass, the full decode and the load into a
 * surface. The fixtures encode small pictures in memory, and the decoded pixels are compared with
 * the source colours: exactly for PNG, within a tolerance for JPEG, which is lossy. Other tests
 * cut, damage or patch those files and expect a refusal, or for damage that goes unnoticed a
 * result of the right size. The surface test takes its surface from a RecordingDevice, so it can
 * read the memory back and make a lock fail.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <zlib.h>

#include <cstdlib>

#include "PictureFixtures.h"
#include "kestrune/platform/Picture.h"
#include "support/RecordingDevice.h"

using namespace platform;
using devicetest::Rgba;

namespace {

// Builds the value from bytes stored blue, green, red, alpha: 90, 40, 200, 255 gives 0xFFC8285A.
// It suits only four-byte formats with no padding between rows, and x and y must lie inside the
// picture, as nothing checks them.
std::uint32_t argbAt(const DecodedPicture& p, unsigned x, unsigned y) {
  const std::uint8_t* b = p.pixels.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
  return static_cast<std::uint32_t>(b[0]) | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint32_t argb(Rgba c) { return (static_cast<std::uint32_t>(c.a) << 24) | (c.r << 16) | (c.g << 8) | c.b; }

// The format here is what the info pass must report for the file, not the format the test decodes
// to.
struct PngCase {
  const char* name;
  devicetest::PngSpec shape;
  D3DFORMAT fileFormat;
};

class PngDecoding : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngDecoding, InfoAndArgbPixelsMatchTheSource) {
  const PngCase& c = GetParam();
  const auto bytes = devicetest::makePng(c.shape);
  const PictureInfo info = pictureInfo(bytes.data(), bytes.size());
  ASSERT_TRUE(info.ok) << info.error;
  EXPECT_EQ(info.fileFormat, PictureFileFormat::Png);
  EXPECT_EQ(info.width, c.shape.width);
  EXPECT_EQ(info.height, c.shape.height);
  EXPECT_EQ(info.format, c.fileFormat);

  const DecodedPicture argbPicture = decodePicture(bytes.data(), bytes.size(), D3DFMT_A8R8G8B8);
  // Asking for the format without alpha must give 255 in the top byte even for files that have
  // alpha, with the colours left as they are and not blended.
  const DecodedPicture opaque = decodePicture(bytes.data(), bytes.size(), D3DFMT_X8R8G8B8);
  ASSERT_TRUE(argbPicture.ok) << argbPicture.error;
  ASSERT_TRUE(opaque.ok) << opaque.error;
  // The colour bit is set for RGB, RGBA and palette pictures and clear for both grey types.
  const bool colour = (c.shape.colourType & PNG_COLOR_MASK_COLOR) != 0;
  const bool alpha = c.fileFormat == D3DFMT_A8R8G8B8;
  for (unsigned y = 0; y < c.shape.height; ++y) {
    for (unsigned x = 0; x < c.shape.width; ++x) {
      Rgba s = devicetest::pngSource(c.shape, x, y);
      // Grey sources hold their value in r alone, so it is copied to the other two channels before
      // comparing.
      if (!colour) s.g = s.b = s.r;
      // A file reported without alpha must decode as opaque, whatever alpha the source function
      // gives.
      if (!alpha) s.a = 255;
      ASSERT_EQ(argbAt(argbPicture, x, y), argb(s)) << "at " << x << "," << y;
      s.a = 255;
      ASSERT_EQ(argbAt(opaque, x, y), argb(s)) << "at " << x << "," << y;
    }
  }
}

// The 16-bit cases are still reported as 8-bit formats. The two palette cases differ only in the
// transparency chunk, and that alone turns the reported format into one with alpha. The last
// argument makes the case name part of the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngDecoding,
    ::testing::Values(PngCase{"grey8", {PNG_COLOR_TYPE_GRAY, 8, 5, 3}, D3DFMT_L8},
                      PngCase{"grey16", {PNG_COLOR_TYPE_GRAY, 16, 4, 4}, D3DFMT_L8},
                      PngCase{"rgb8", {PNG_COLOR_TYPE_RGB, 8, 6, 2}, D3DFMT_X8R8G8B8},
                      PngCase{"rgba8", {PNG_COLOR_TYPE_RGB_ALPHA, 8, 3, 5}, D3DFMT_A8R8G8B8},
                      PngCase{"rgba16", {PNG_COLOR_TYPE_RGB_ALPHA, 16, 3, 3}, D3DFMT_A8R8G8B8},
                      PngCase{"greyAlpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 4, 2}, D3DFMT_A8R8G8B8},
                      PngCase{"palette", {PNG_COLOR_TYPE_PALETTE, 8, 4, 3}, D3DFMT_X8R8G8B8},
                      PngCase{"paletteTrns", {PNG_COLOR_TYPE_PALETTE, 8, 4, 3, true}, D3DFMT_A8R8G8B8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureDecoding, LuminanceFromGreyIsExactAndFromColourIsWeighted) {
  const devicetest::PngSpec grey{PNG_COLOR_TYPE_GRAY, 8, 4, 2};
  const auto bytes = devicetest::makePng(grey);
  const DecodedPicture l8 = decodePicture(bytes.data(), bytes.size(), D3DFMT_L8);
  ASSERT_TRUE(l8.ok) << l8.error;
  ASSERT_EQ(l8.pixels.size(), 8u);
  // One byte a pixel, rows tightly packed: i = 5 is pixel (1, 1) of the 4 x 2 picture.
  for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(l8.pixels[i], devicetest::pngSource(grey, i % 4, i / 4).r);

  const auto white = devicetest::makeJpeg(8, 8, 3, Rgba{255, 255, 255, 255});
  const auto red = devicetest::makeJpeg(8, 8, 3, Rgba{255, 0, 0, 255});
  const DecodedPicture w = decodePicture(white.data(), white.size(), D3DFMT_L8);
  const DecodedPicture r = decodePicture(red.data(), red.size(), D3DFMT_L8);
  ASSERT_TRUE(w.ok && r.ok);
  EXPECT_GE(w.pixels[0], 250);
  EXPECT_NEAR(r.pixels[0], 76, 6);  // 0.299 * 255
}

TEST(PictureDecoding, JpegColourAndGreyComeOutOpaque) {
  const auto colour = devicetest::makeJpeg(16, 8, 3, Rgba{200, 40, 90, 255});
  const PictureInfo info = pictureInfo(colour.data(), colour.size());
  ASSERT_TRUE(info.ok) << info.error;
  EXPECT_EQ(info.fileFormat, PictureFileFormat::Jpeg);
  EXPECT_EQ(info.width, 16u);
  EXPECT_EQ(info.height, 8u);
  EXPECT_EQ(info.format, D3DFMT_X8R8G8B8);
  const DecodedPicture p = decodePicture(colour.data(), colour.size(), D3DFMT_A8R8G8B8);
  ASSERT_TRUE(p.ok) << p.error;
  const std::uint32_t px = argbAt(p, 5, 3);
  EXPECT_EQ(px >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((px >> 16) & 0xFF), 200, 4);
  EXPECT_NEAR(static_cast<int>((px >> 8) & 0xFF), 40, 4);
  EXPECT_NEAR(static_cast<int>(px & 0xFF), 90, 4);

  const auto grey = devicetest::makeJpeg(8, 8, 1, Rgba{100, 0, 0, 255});
  const PictureInfo greyInfo = pictureInfo(grey.data(), grey.size());
  ASSERT_TRUE(greyInfo.ok);
  EXPECT_EQ(greyInfo.format, D3DFMT_L8);
  const DecodedPicture g = decodePicture(grey.data(), grey.size(), D3DFMT_X8R8G8B8);
  ASSERT_TRUE(g.ok) << g.error;
  // Only the blue channel is compared with the grey level; the next check covers the alpha byte.
  EXPECT_NEAR(static_cast<int>(argbAt(g, 0, 0) & 0xFF), 100, 2);
  EXPECT_EQ(argbAt(g, 0, 0) >> 24, 0xFFu);
}

// Every prefix and a scattering of damaged bytes must fail cleanly (or, for
// damage the formats cannot see, decode to the right size): never crash.
TEST(PictureDecoding, TruncatedAndCorruptInputFailsCleanly) {
  const std::vector<std::vector<std::uint8_t>> files = {
      devicetest::makePng({PNG_COLOR_TYPE_RGB_ALPHA, 8, 9, 7}),
      devicetest::makePng({PNG_COLOR_TYPE_PALETTE, 8, 5, 5, true}),
      devicetest::makeJpeg(24, 16, 3, Rgba{10, 200, 30, 255}),
  };
  for (const auto& file : files) {
    // Starts at 0, so empty input is covered, and stops one byte short of the whole file.
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
      const DecodedPicture p = decodePicture(file.data(), cut, D3DFMT_A8R8G8B8);
      // A JPEG cut only in its final marker still has every pixel.
      if (p.ok) {
        // The end marker of a JPEG is two bytes, so for a file of 1000 bytes only the cuts at 998
        // and 999 may decode.
        EXPECT_GE(cut + 2, file.size()) << "prefix " << cut << " decoded";
      } else {
        EXPECT_TRUE(p.pixels.empty());
      }
    }
    // A fixed seed repeats the same damage on each run with the same C library, so a failure can
    // be reproduced.
    std::srand(7);
    for (int round = 0; round < 200; ++round) {
      auto damaged = file;
      // Two hits on the same byte cancel out, so a round may change fewer than four bytes. The
      // checks below hold for an undamaged file too.
      for (int k = 0; k < 4; ++k) damaged[static_cast<std::size_t>(std::rand()) % damaged.size()] ^= 0x5A;
      const PictureInfo info = pictureInfo(damaged.data(), damaged.size());
      const DecodedPicture p = decodePicture(damaged.data(), damaged.size(), D3DFMT_L8);
      if (p.ok) {
        // The decode may not accept a file that the info pass refuses.
        EXPECT_TRUE(info.ok);
        EXPECT_EQ(p.pixels.size(), static_cast<std::size_t>(p.width) * p.height);
      }
    }
  }
  // A null pointer must be refused even when the size claims there are bytes.
  EXPECT_FALSE(pictureInfo(nullptr, 10).ok);
  const std::uint8_t text[] = "GIF89a not a picture we read";
  const PictureInfo gif = pictureInfo(text, sizeof text);
  EXPECT_FALSE(gif.ok);
  EXPECT_FALSE(gif.error.empty());
}

TEST(PictureDecoding, AbsurdDimensionsAreRefusedByTheInfoPass) {
  // A valid PNG header claiming 20000 x 4, patched into a small real file:
  // the size check must come before any pixel memory is taken.
  auto bytes = devicetest::makePng({PNG_COLOR_TYPE_RGB, 8, 4, 4});
  const std::uint32_t huge = 20000;
  // The width sits at offset 16, after the 8-byte signature and the length and type of the first
  // chunk, high byte first: 20000 is 0x4E20, stored as 00 00 4E 20.
  bytes[16] = static_cast<std::uint8_t>(huge >> 24);
  bytes[17] = static_cast<std::uint8_t>(huge >> 16);
  bytes[18] = static_cast<std::uint8_t>(huge >> 8);
  bytes[19] = static_cast<std::uint8_t>(huge);
  // Fix the header CRC so only the size is wrong.
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, bytes.data() + 12, 17));
  // The checksum covers the 4 type bytes and 13 data bytes, offsets 12 to 28, and is stored right
  // behind them, high byte first. Left stale, it could get the file refused for the wrong reason.
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  EXPECT_FALSE(pictureInfo(bytes.data(), bytes.size()).ok);
  EXPECT_FALSE(decodePicture(bytes.data(), bytes.size(), D3DFMT_A8R8G8B8).ok);
}

TEST(PictureDecoding, SurfaceLoadPadsWithTransparentBlackAndReportsBadData) {
  RecordingDevice device;
  std::unique_ptr<Surface> surface;
  // The surface is larger than the 4 x 2 picture both ways, so there is a margin on the right and
  // at the bottom to check.
  ASSERT_EQ(device.createImageSurface(6, 4, D3DFMT_L8, surface), D3D_OK);
  const devicetest::PngSpec shape{PNG_COLOR_TYPE_GRAY, 8, 4, 2};
  const auto small = devicetest::makePng(shape);
  ASSERT_EQ(loadSurfaceFromPicture(*surface, small.data(), small.size()), D3D_OK);
  const auto pixels = device.contents(surface.get());
  ASSERT_EQ(pixels.size(), 24u);
  for (unsigned y = 0; y < 4; ++y)
    for (unsigned x = 0; x < 6; ++x)
      EXPECT_EQ(pixels[y * 6 + x], (x < 4 && y < 2) ? devicetest::pngSource(shape, x, y).r : 0) << x << "," << y;

  EXPECT_EQ(loadSurfaceFromPicture(*surface, small.data(), small.size() / 2), D3DXERR_INVALIDDATA);
  // The failure is armed on the device but hits the lock of its surface; the load must pass that
  // code on and not report bad data.
  device.failNext("lockRect", E_FAIL);
  EXPECT_EQ(loadSurfaceFromPicture(*surface, small.data(), small.size()), E_FAIL);
}

}  // namespace
