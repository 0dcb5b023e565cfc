// PNG files from 32-bit pixels: frame captures and the tests' pictures.
#pragma once

#include <string>

#include "kestrune/platform/Api.h"

namespace platform {

// Writes 32-bit pixels (little-endian 0xAARRGGBB, rows top first, pitch in
// bytes) as an RGBA PNG, or an RGB one when keepAlpha is false.
KPLATFORM_API bool writePng(const std::string& path, const void* pixels, unsigned width, unsigned height, int pitch,
                            bool keepAlpha);

}  // namespace platform
