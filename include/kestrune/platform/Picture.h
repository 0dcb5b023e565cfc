// Picture decoding from bytes held in memory (JPEG and PNG). The info pass
// and the load pass fail separately; neither ever crashes on bad input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kestrune/platform/Device.h"

namespace platform {

inline constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);
// Pictures larger than this on either side are refused as corrupt.
inline constexpr unsigned kMaxPictureSide = 16384;

enum class PictureFileFormat { Unknown, Jpeg, Png };

struct PictureInfo {
  bool ok = false;
  unsigned width = 0;
  unsigned height = 0;
  // What the file holds: A8R8G8B8 (with alpha), X8R8G8B8 (colour) or L8 (grey).
  D3DFORMAT format = D3DFMT_UNKNOWN;
  PictureFileFormat fileFormat = PictureFileFormat::Unknown;
  std::string error;
};

struct DecodedPicture {
  bool ok = false;
  unsigned width = 0;
  unsigned height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;  // the wanted format
  // A8R8G8B8 / X8R8G8B8: 4 bytes a pixel as a little-endian 0xAARRGGBB
  // (X8R8G8B8 and pictures without alpha come out with alpha 0xFF);
  // L8: 1 byte a pixel, the luminance. Rows are tightly packed, top first.
  std::vector<std::uint8_t> pixels;
  std::string error;
};

KPLATFORM_API PictureInfo pictureInfo(const void* bytes, std::size_t size);
// wanted: D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8 or D3DFMT_L8.
KPLATFORM_API DecodedPicture decodePicture(const void* bytes, std::size_t size, D3DFORMAT wanted);

// Decodes into an image surface in the surface's own format. Surface pixels
// the picture does not cover become 0 (transparent black); picture pixels
// beyond the surface are dropped. D3DXERR_INVALIDDATA when decoding fails,
// or the surface's lock result.
KPLATFORM_API HRESULT loadSurfaceFromPicture(Surface& surface, const void* bytes, std::size_t size);

}  // namespace platform
