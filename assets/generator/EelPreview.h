// A still of the eel built from its ribbon textures the way the game
// layers them (colour times base, overlay on top), for the contact sheets.
#pragma once

#include "Image.h"

namespace brinzel::content {

Image eelPreview(const Image& head, const Image& headOverlay, const Image& middle, const Image& middleOverlay,
                 const Image& tail, const Image& tailOverlay, const Image& headTail);

} // namespace brinzel::content
