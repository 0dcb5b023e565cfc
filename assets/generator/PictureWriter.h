// Encodes drawn pictures into the files the packs carry.
#pragma once

#include "Image.h"

#include <cstdint>
#include <vector>

namespace brinzel::content
{

using Bytes = std::vector<std::uint8_t>;

// Straight (un-premultiplied) colour as JPEG. Colour is bled outwards into
// fully transparent pixels so filtering and JPEG blocks do not pull dark
// fringes into the visible edge.
Bytes encodeJpeg(const Image& image, int quality = 90);
// The alpha channel as an 8-bit greyscale PNG (the "_alpha.png" companion).
Bytes encodeAlphaPng(const Image& image);
// Straight RGBA PNG (icon, contact sheets).
Bytes encodeRgbaPng(const Image& image);

} // namespace brinzel::content
