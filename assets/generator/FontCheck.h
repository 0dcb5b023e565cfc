// Makes sure a font carries every character the game rasterises.
#pragma once

#include "PictureWriter.h"

#include <string>

namespace brinzel::content
{

// Throws naming the first missing character.
void requireGameCharacters(const Bytes& font, const std::string& what);
// Throws unless digits, colon and space are present.
void requireClockCharacters(const Bytes& font, const std::string& what);

} // namespace brinzel::content
