/*
 * Opens font bytes in memory with FreeType and looks up a glyph for a list of code points,
 * throwing at the first one that has none. The two public functions differ only in the list they
 * hand to require, which starts and shuts down its own FreeType library on each call, so no state
 * is shared between checks.
 */
#include "FontCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace brinzel::content
{

namespace
{

// The 240 characters the game's text renderer loads.
std::vector<unsigned> gameCharacters()
{
    // Both ends of a pair are included, so {0xA2, 0xA7} adds six characters.
    const std::pair<unsigned, unsigned> ranges[] = {
        {0x20, 0x7E},   {0xA2, 0xA7},   {0xA9, 0xA9},   {0xAB, 0xAB},     {0xAE, 0xAE},
        {0xB5, 0xB5},   {0xBA, 0xBB},   {0xC0, 0xDD},   {0xDF, 0xF6},     {0xF8, 0x107},
        {0x10C, 0x10E}, {0x110, 0x110}, {0x112, 0x113}, {0x116, 0x116},   {0x118, 0x11B},
        {0x11E, 0x11F}, {0x122, 0x123}, {0x136, 0x148}, {0x14C, 0x14D},   {0x152, 0x15B},
        {0x15E, 0x164}, {0x172, 0x173}, {0x178, 0x17E}, {0x20AC, 0x20AC},
    };
    std::vector<unsigned> out;
    for (auto [a, b] : ranges)
        for (unsigned c = a; c <= b; ++c) out.push_back(c);
    return out;
}

void require(const Bytes& font, const std::string& what, const std::vector<unsigned>& chars)
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("cannot start FreeType");
    FT_Face face = nullptr;
    // FreeType reads the bytes in place without copying them, so font has to outlive the face.
    if (FT_New_Memory_Face(lib, font.data(), static_cast<FT_Long>(font.size()), 0, &face)) {
        FT_Done_FreeType(lib);
        throw std::runtime_error("cannot open font " + what);
    }
    // Lookups below pass Unicode values, so the Unicode map has to be current.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    for (unsigned c : chars)
        if (c != 0x20 && FT_Get_Char_Index(face, c) == 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", c);
            // The face goes before the library that owns it, and both before the throw.
            FT_Done_Face(face);
            FT_Done_FreeType(lib);
            throw std::runtime_error("font " + what + " lacks " + code);
        }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

} // namespace

void requireGameCharacters(const Bytes& font, const std::string& what)
{
    auto chars = gameCharacters();
    // Catches an edit to the ranges that changes the total by accident.
    if (chars.size() != 240) throw std::runtime_error("character set is not 240 long");
    require(font, what, chars);
}

void requireClockCharacters(const Bytes& font, const std::string& what)
{
    require(font, what, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':'});
}

} // namespace brinzel::content
