/*
 * Writes 32-bit pixels to an 8-bit RGB or RGBA PNG file through libpng. writePng checks the input,
 * opens the file and creates the libpng structures in one record, then encode converts and writes
 * row by row. A libpng error jumps back into encode, which returns false, and writePng then
 * removes the file.
 */
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

#include "kestrune/platform/PngWriter.h"

namespace platform {

namespace {

// libpng's error handler must not return, so this jumps to the setjmp in encode; the message is
// dropped.
void writeFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void writeWarn(png_structp, png_const_charp) {}

// Everything libpng may jump across lives in this record, set up before
// the jump point.
struct PngWrite {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_byte> row;
  ~PngWrite() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

bool encode(PngWrite& job, const std::uint8_t* pixels, unsigned width, unsigned height, int pitch, bool keepAlpha) {
  // Must precede the libpng calls below, which may jump back here. Cleanup is left to the record
  // in the caller's frame.
  if (setjmp(png_jmpbuf(job.png))) return false;
  png_init_io(job.png, job.file);
  png_set_IHDR(job.png, job.info, width, height, 8, keepAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(job.png, job.info);
  const unsigned channels = keepAlpha ? 4 : 3;
  for (unsigned y = 0; y < height; ++y) {
    // The signed product lets pitch be negative for bottom-up images: at -400, row 2 starts 800
    // bytes before pixels.
    const std::uint8_t* src = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    for (unsigned x = 0; x < width; ++x) {
      // Memory order of 0xAARRGGBB is B, G, R, A.
      job.row[x * channels + 0] = src[x * 4 + 2];
      job.row[x * channels + 1] = src[x * 4 + 1];
      job.row[x * channels + 2] = src[x * 4 + 0];
      if (keepAlpha) job.row[x * channels + 3] = src[x * 4 + 3];
    }
    png_write_row(job.png, job.row.data());
  }
  png_write_end(job.png, nullptr);
  return true;
}

}  // namespace

bool writePng(const std::string& path, const void* pixels, unsigned width, unsigned height, int pitch, bool keepAlpha) {
  if (!pixels || width == 0 || height == 0 || width > 65535 || height > 65535) return false;
  PngWrite job;
  job.row.resize(static_cast<std::size_t>(width) * 4);
  job.file = std::fopen(path.c_str(), "wb");
  if (!job.file) return false;
  job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, writeFail, writeWarn);
  if (!job.png) return false;
  job.info = png_create_info_struct(job.png);
  if (!job.info) return false;
  const bool ok = encode(job, static_cast<const std::uint8_t*>(pixels), width, height, pitch, keepAlpha);
  // Closing flushes buffered bytes, so a write error may show only here. The pointer is then
  // cleared to keep the destructor from closing it twice.
  const bool closed = std::fclose(job.file) == 0;
  job.file = nullptr;
  if (!ok || !closed) std::remove(path.c_str());  // no half-written screenshot left behind
  return ok && closed;
}

}  // namespace platform
