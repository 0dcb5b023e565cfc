// Stills of the eel built from its ribbon textures the way the game layers
// them (segment colour times base, overlay on top, which texture covers
// which part of which segment), for the contact sheets and scene previews.
#pragma once

#include "Image.h"
#include "Paint.h"

#include <vector>

namespace brinzel::content
{

struct EelTextures {
    const Image* head;
    const Image* headOverlay;
    const Image* headTail;
    const Image* middle;
    const Image* middleOverlay;
    const Image* tail;
    const Image* tailOverlay;
};

// Draws an eel of colours.size() segments at the game's size (32 pixels a
// segment, a 42-pixel ribbon) onto the picture, head at (x, y), the body
// running to the right along a gentle wave.
void drawEel(Image& onto, const EelTextures& textures, const std::vector<paint::Rgb>& colours,
             double x, double y);

// Long, short and one-segment eels on water, magnified so that what the
// game's filtering makes of single texels can be judged.
Image eelPreview(const EelTextures& textures);

} // namespace brinzel::content
