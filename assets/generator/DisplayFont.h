// The bold face drawn into pictures (title, digits, sign numbers), loaded
// from one font file so the pictures do not depend on what fontconfig picks.
#pragma once

#include <cairo.h>

#include <string>

namespace brinzel::content
{

class DisplayFont
{
public:
    // Loads the face once, before any drawing thread starts.
    static void load(const std::string& path);
    // Makes it the context's font.
    static void use(cairo_t* cr);
};

} // namespace brinzel::content
