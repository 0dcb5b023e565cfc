// JPEG and PNG decoding from memory. Both libraries report fatal errors by
// longjmp; the decoders keep every C++ object that needs destroying outside
// the frames they jump across.
#include "kestrune/platform/Picture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <png.h>

namespace platform {

namespace {

// Larger pictures are refused before any pixel memory is taken.
constexpr std::uint64_t kMaxPicturePixels = 8192ull * 8192ull;

// The length is tested first, so short or null input with size 0 is never read.
bool isPng(const std::uint8_t* b, std::size_t n) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return n >= 8 && std::memcmp(b, signature, 8) == 0;
}
bool isJpeg(const std::uint8_t* b, std::size_t n) { return n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

// Returns null when the size is acceptable, otherwise the message to report. The product is taken
// in 64 bits because 65536 * 65536 would wrap to 0 in 32.
const char* checkSize(unsigned w, unsigned h) {
  if (w == 0 || h == 0) return "picture has no pixels";
  if (w > kMaxPictureSide || h > kMaxPictureSide) return "picture is too large";
  if (static_cast<std::uint64_t>(w) * h > kMaxPicturePixels) return "picture is too large";
  return nullptr;
}

// ---- JPEG --------------------------------------------------------------------

struct JpegError {
  // Must stay the first member: libjpeg knows only this part, and the handlers cast its address
  // back to the whole JpegError.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int warnings;
};

// Replaces libjpeg's default handler, which ends the process. It must not return, as libjpeg does
// not expect to go on after a fatal error.
void jpegFail(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  err->base.format_message(info, err->message);
  std::longjmp(err->jump, 1);
}

void jpegMessage(j_common_ptr info, int level) {
  // Warnings mean corrupt or truncated data (libjpeg would pad it with
  // grey); we refuse such pictures instead of showing garbage.
  auto* err = reinterpret_cast<JpegError*>(info->err);
  // Negative levels are warnings, others are trace output and ignored. The first warning supplies
  // the text, later ones just add to the count.
  if (level < 0 && err->warnings++ == 0) err->base.format_message(info, err->message);
}

struct JpegJob {
  jpeg_decompress_struct info;
  JpegError err;
  // Tells the caller whether jpeg_destroy_decompress is due. The job lives in the caller's frame,
  // so it is still valid after a jump.
  bool created = false;
};

// Runs the JPEG passes; rows is null for the info pass. Returns false with
// job.err.message set on failure.
bool runJpeg(JpegJob& job, const std::uint8_t* bytes, std::size_t size, bool grey, std::uint8_t* rows, unsigned* width,
             unsigned* height, int* components) {
  // jpeg_std_error fills in the whole table, so our handlers go in after it, and before
  // jpeg_create_decompress, which can already fail.
  job.info.err = jpeg_std_error(&job.err.base);
  job.err.base.error_exit = jpegFail;
  job.err.base.emit_message = jpegMessage;
  job.err.warnings = 0;
  job.err.message[0] = 0;
  // A fatal error in any libjpeg call below comes back here with a nonzero value.
  if (setjmp(job.err.jump)) return false;
  jpeg_create_decompress(&job.info);
  job.created = true;
  jpeg_mem_src(&job.info, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(&job.info, TRUE);
  *width = job.info.image_width;
  *height = job.info.image_height;
  *components = job.info.num_components;
  if (const char* bad = checkSize(*width, *height)) {
    std::snprintf(job.err.message, sizeof job.err.message, "%s", bad);
    return false;
  }
  // A warning while reading the header is enough to refuse the picture, even in the info pass.
  if (job.err.warnings) return false;
  if (!rows) return true;
  // BGRA is the byte order of 0xAARRGGBB in little-endian memory. It has to be chosen between
  // reading the header and starting decompression.
  job.info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRA;
  jpeg_start_decompress(&job.info);
  const std::size_t pitch = static_cast<std::size_t>(*width) * (grey ? 1 : 4);
  while (job.info.output_scanline < job.info.output_height) {
    // Rows go tightly packed into the caller's buffer, which must hold pitch times height bytes;
    // libjpeg advances output_scanline itself.
    JSAMPROW row = rows + job.info.output_scanline * pitch;
    jpeg_read_scanlines(&job.info, &row, 1);
  }
  jpeg_finish_decompress(&job.info);
  // Counts warnings raised by the scanlines too, so a picture cut off halfway fails although every
  // row was filled.
  return job.err.warnings == 0;
}

// ---- PNG ---------------------------------------------------------------------

struct PngJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0;
  char message[200] = {};
  // Runs in the caller's frame, which the jumps never skip, so libpng's structures are released on
  // every way out.
  ~PngJob() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  // offset never exceeds size, so the subtraction cannot wrap. png_error does not return, so the
  // copy below is not reached.
  if (length > job->size - job->offset) png_error(png, "unexpected end of data");
  std::memcpy(out, job->bytes + job->offset, length);
  job->offset += length;
}

// The text is copied into the job before the jump, so the caller can report it.
void pngFail(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

// PNG warnings are dropped, unlike JPEG ones, which refuse the picture.
void pngWarn(png_structp, png_const_charp) {}

// A tRNS chunk counts as alpha, which covers palette and plain colour pictures with transparent
// entries.
bool pngHasAlpha(png_structp png, png_infop info) {
  const int type = png_get_color_type(png, info);
  return (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
}

bool runPng(PngJob& job, bool grey, std::uint8_t* rows, std::vector<png_bytep>* rowPointers, unsigned* width,
            unsigned* height, D3DFORMAT* format) {
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, pngFail, pngWarn);
  if (!job.png) return false;
  job.info = png_create_info_struct(job.png);
  if (!job.info) return false;
  // Errors from here on return to this point. The row pointers are passed in, since a vector local
  // to this frame could be skipped by the jump.
  if (setjmp(png_jmpbuf(job.png))) return false;
  png_set_user_limits(job.png, kMaxPictureSide, kMaxPictureSide);
  png_set_read_fn(job.png, &job, pngRead);
  png_read_info(job.png, job.info);
  *width = png_get_image_width(job.png, job.info);
  *height = png_get_image_height(job.png, job.info);
  // Taken before the transforms below alter the layout. Grey with tRNS gives A8R8G8B8, an opaque
  // palette X8R8G8B8, and plain grey L8.
  const int type = png_get_color_type(job.png, job.info);
  const bool alpha = pngHasAlpha(job.png, job.info);
  *format = alpha ? D3DFMT_A8R8G8B8 : (type & PNG_COLOR_MASK_COLOR) ? D3DFMT_X8R8G8B8 : D3DFMT_L8;
  if (const char* bad = checkSize(*width, *height)) {
    std::snprintf(job.message, sizeof job.message, "%s", bad);
    return false;
  }
  if (!rows) return true;

  png_set_expand(job.png);  // palette, low-bit grey and tRNS become 8-bit channels
  png_set_strip_16(job.png);
  if (grey) {
    // Converts silently with libpng's default weights, which is what the negative values select.
    if (type & PNG_COLOR_MASK_COLOR) png_set_rgb_to_gray_fixed(job.png, 1, -1, -1);
    png_set_strip_alpha(job.png);
  } else {
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(job.png);
    png_set_bgr(job.png);
    // Adds an opaque fourth byte so that pictures without alpha also take 4 bytes per pixel.
    if (!alpha) png_set_filler(job.png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(job.png);
  png_read_update_info(job.png, job.info);
  const std::size_t pitch = static_cast<std::size_t>(*width) * (grey ? 1 : 4);
  // The buffer was sized for exactly this pitch; a longer row would be written past its end.
  if (png_get_rowbytes(job.png, job.info) != pitch) png_error(job.png, "unexpected row layout");
  for (unsigned y = 0; y < *height; ++y) (*rowPointers)[y] = rows + y * pitch;
  png_read_image(job.png, rowPointers->data());
  // Reads the remaining chunks as well, so a file damaged after its pixels is refused.
  png_read_end(job.png, nullptr);
  return true;
}

}  // namespace

// Reads headers only, by passing no rows to the decoders. A JPEG with one component reports L8,
// any other X8R8G8B8.
PictureInfo pictureInfo(const void* data, std::size_t size) {
  PictureInfo out;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Makes a null pointer fail both signature tests before a byte is read.
  if (!bytes) size = 0;
  if (isJpeg(bytes, size)) {
    out.fileFormat = PictureFileFormat::Jpeg;
    JpegJob job;
    int components = 0;
    out.ok = runJpeg(job, bytes, size, false, nullptr, &out.width, &out.height, &components);
    if (job.created) jpeg_destroy_decompress(&job.info);
    out.format = components == 1 ? D3DFMT_L8 : D3DFMT_X8R8G8B8;
    if (!out.ok) out.error = job.err.message[0] ? job.err.message : "corrupt JPEG";
  } else if (isPng(bytes, size)) {
    out.fileFormat = PictureFileFormat::Png;
    PngJob job;
    job.bytes = bytes;
    job.size = size;
    out.ok = runPng(job, false, nullptr, nullptr, &out.width, &out.height, &out.format);
    if (!out.ok) out.error = job.message[0] ? job.message : "corrupt PNG";
  } else {
    out.error = "not a JPEG or PNG picture";
  }
  // An oversized picture has already stored its width and height by the time it is refused, so
  // they are wiped here.
  if (!out.ok) {
    out.width = out.height = 0;
    out.format = D3DFMT_UNKNOWN;
  }
  return out;
}

DecodedPicture decodePicture(const void* data, std::size_t size, D3DFORMAT wanted) {
  DecodedPicture out;
  out.format = wanted;
  if (wanted != D3DFMT_A8R8G8B8 && wanted != D3DFMT_X8R8G8B8 && wanted != D3DFMT_L8) {
    out.error = "unsupported pixel format";
    return out;
  }
  // The first pass finds the size for the pixel buffer; the second starts over with a fresh job on
  // the same bytes.
  const PictureInfo info = pictureInfo(data, size);
  if (!info.ok) {
    out.error = info.error;
    return out;
  }
  const bool grey = wanted == D3DFMT_L8;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  try {
    out.pixels.assign(static_cast<std::size_t>(info.width) * info.height * (grey ? 1 : 4), 0);
  } catch (const std::bad_alloc&) {
    out.error = "out of memory";
    return out;
  }
  unsigned w = 0, h = 0;
  if (info.fileFormat == PictureFileFormat::Jpeg) {
    JpegJob job;
    int components = 0;
    out.ok = runJpeg(job, bytes, size, grey, out.pixels.data(), &w, &h, &components);
    if (job.created) jpeg_destroy_decompress(&job.info);
    if (!out.ok) out.error = job.err.message[0] ? job.err.message : "corrupt JPEG";
  } else {
    PngJob job;
    job.bytes = bytes;
    job.size = size;
    std::vector<png_bytep> rowPointers(info.height);
    D3DFORMAT fileFormat;
    out.ok = runPng(job, grey, out.pixels.data(), &rowPointers, &w, &h, &fileFormat);
    if (!out.ok) out.error = job.message[0] ? job.message : "corrupt PNG";
  }
  if (!out.ok) {
    // A failed decode may have filled some rows; they are not handed out.
    out.pixels.clear();
    return out;
  }
  out.width = w;
  out.height = h;
  // A PNG with alpha leaves its own value in every fourth byte (3, 7, 11 and so on), which must
  // read as opaque in this format.
  if (wanted == D3DFMT_X8R8G8B8)
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 0xFF;
  return out;
}

// Decodes into the surface's format before locking, so a bad picture leaves the surface unlocked
// and unchanged.
HRESULT loadSurfaceFromPicture(Surface& surface, const void* bytes, std::size_t size) {
  const D3DSURFACE_DESC desc = surface.desc();
  const DecodedPicture picture = decodePicture(bytes, size, desc.format);
  if (!picture.ok) return D3DXERR_INVALIDDATA;
  D3DLOCKED_RECT locked;
  const HRESULT hr = surface.lockRect(locked, nullptr, 0);
  if (failed(hr)) return hr;
  const unsigned bpp = formatBytes(desc.format);
  const unsigned cols = std::min(desc.width, picture.width);
  auto* dest = static_cast<std::uint8_t*>(locked.bits);
  // No scaling: the picture sits at the top left, cut to the surface. A 100x50 picture on 128x64
  // leaves columns 100 to 127 and rows 50 to 63 zero.
  for (unsigned y = 0; y < desc.height; ++y) {
    std::uint8_t* row = dest + static_cast<std::size_t>(y) * locked.pitch;
    std::memset(row, 0, static_cast<std::size_t>(desc.width) * bpp);
    if (y < picture.height)
      std::memcpy(row, picture.pixels.data() + static_cast<std::size_t>(y) * picture.width * bpp,
                  static_cast<std::size_t>(cols) * bpp);
  }
  return surface.unlockRect();
}

}  // namespace platform
