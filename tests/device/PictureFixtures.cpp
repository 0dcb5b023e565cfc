/*
 * Builds PNG and JPEG files in memory with libpng and libjpeg, so decoder tests can know the
 * pixels they should get back. The PNG pattern comes from pngSource, which makePng calls while
 * writing and tests can call again to compare. makeJpeg fills the picture with a single colour
 * instead, because lossy compression would disturb a pattern.
 */
#include "PictureFixtures.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace devicetest {

// Gives a pattern that differs between channels, so swapped channels or axes show up. Outside
// palettes, (2, 1) gives v = 2 * 40 + 7 = 87 and the pixel {87, 168, 30, 100}; larger values wrap
// at 256.
Rgba pngSource(const PngSpec& shape, unsigned x, unsigned y) {
  if (shape.colourType == PNG_COLOR_TYPE_PALETTE) {
    // makePng computes the same index for the file, so the two formulas and the two palettes must
    // change together.
    const unsigned index = (x + y) % 3;
    static const Rgba palette[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    Rgba c = palette[index];
    if (shape.transparentIndex0 && index == 0) c.a = 0;
    return c;
  }
  const auto v = static_cast<std::uint8_t>((x * 40 + y * 7) & 0xFF);
  return Rgba{v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(y * 30),
              static_cast<std::uint8_t>(x * 50)};
}

namespace {

void appendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void flushPng(png_structp) {}

}  // namespace

std::vector<std::uint8_t> makePng(const PngSpec& shape) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, and a fixture that can't be written ends the whole
  // test program.
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_write_fn(png, &out, appendPng, flushPng);
  png_set_IHDR(png, info, shape.width, shape.height, shape.bitDepth, shape.colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (shape.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    png_set_PLTE(png, info, palette, 3);
    if (shape.transparentIndex0) {
      // A tRNS chunk may be shorter than the palette; entries 1 and 2 have no value in it and stay
      // opaque.
      png_byte alpha[1] = {0};
      png_set_tRNS(png, info, alpha, 1, nullptr);
    }
  }
  png_write_info(png, info);
  const int channels = shape.colourType == PNG_COLOR_TYPE_RGB          ? 3
                       : shape.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : shape.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                       : 1;
  const int bytesPerSample = shape.bitDepth == 16 ? 2 : 1;
  std::vector<png_byte> row(shape.width * channels * bytesPerSample);
  for (unsigned y = 0; y < shape.height; ++y) {
    for (unsigned x = 0; x < shape.width; ++x) {
      const Rgba c = pngSource(shape, x, y);
      std::uint8_t samples[4];
      int n = 0;
      if (shape.colourType == PNG_COLOR_TYPE_PALETTE) {
        samples[n++] = static_cast<std::uint8_t>((x + y) % 3);
      } else if (shape.colourType & PNG_COLOR_MASK_COLOR) {
        samples[n++] = c.r;
        samples[n++] = c.g;
        samples[n++] = c.b;
      } else {
        samples[n++] = c.r;
      }
      // The palette type doesn't have the alpha bit, so its pixels remain a single index sample.
      if (shape.colourType & PNG_COLOR_MASK_ALPHA) samples[n++] = c.a;
      for (int i = 0; i < n; ++i) {
        if (bytesPerSample == 2) {
          // PNG stores the high byte first, but with equal halves the order makes no difference:
          // 0x57 becomes 0x5757.
          row[(x * channels + i) * 2] = samples[i];
          row[(x * channels + i) * 2 + 1] = samples[i];  // v * 257: strips back to v
        } else {
          row[x * channels + i] = samples[i];
        }
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::uint8_t> makeJpeg(unsigned width, unsigned height, int components, Rgba colour) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer makes libjpeg allocate the output with malloc, which is why it is
  // released with free below.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // Must follow the colour space assignment, because the defaults are chosen from it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(width * components);
  for (unsigned x = 0; x < width; ++x) {
    if (components == 1) {
      row[x] = colour.r;
    } else {
      row[x * 3] = colour.r;
      row[x * 3 + 1] = colour.g;
      row[x * 3 + 2] = colour.b;
    }
  }
  // One prepared row is written again for each scanline, so the picture is flat.
  while (info.next_scanline < height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  // Finishing flushes the last data and sets the final buffer and size, so the copy has to come
  // afterwards.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

}  // namespace devicetest
