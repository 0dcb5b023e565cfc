// Pages that show every picture at once, for people to look at.
#pragma once

#include "Image.h"

#include <string>
#include <utility>
#include <vector>

namespace brinzel::content
{

struct Shown {
    std::string name;
    const Image* image;
    int frameWidth, frameHeight, frames; // how the picture is cut
};

// Writes contact_sheet_NN.png pages into the folder. Long strips of frames
// are re-wrapped into a squarish block so each frame stays visible.
void writeContactSheets(const std::vector<Shown>& pictures, const std::string& folder);

} // namespace brinzel::content
