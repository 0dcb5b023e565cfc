/*
 * Holds one FreeType face and its cairo wrapper in file-wide state, which load fills and use hands
 * to a context.
 */
#include "DisplayFont.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace brinzel::content
{

namespace
{
FT_Library library = nullptr;
FT_Face face = nullptr;
cairo_font_face_t* cairoFace = nullptr;
} // namespace

void DisplayFont::load(const std::string& path)
{
    // Once a face is loaded, later calls return here, even with a different path.
    if (cairoFace) return;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, path.c_str(), 0, &face))
        throw std::runtime_error("cannot open the display font " + path);
    cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Both live until the generator exits; cairo may still hold glyphs.
}

void DisplayFont::use(cairo_t* cr)
{
    if (!cairoFace) throw std::runtime_error("display font not loaded");
    cairo_set_font_face(cr, cairoFace);
    cairo_font_options_t* options = cairo_font_options_create();
    // Without hinting, glyph shapes and spacing are not snapped to the pixel grid and keep their
    // proportions at every size and angle.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

} // namespace brinzel::content
