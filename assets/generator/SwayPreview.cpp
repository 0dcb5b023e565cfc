/*
 * Builds a still picture of a level from back to front (backdrop, eel, submarine and, on request,
 * two faint sway meshes) and lays such pictures out in pairs for comparison. scene draws into one
 * full-size image, so the order of its blocks decides what covers what. swayPreview takes finished
 * scenes in two parallel vectors, where the same index has to mean the same level.
 */
#include "SwayPreview.h"

#include "ContentTable.h"

namespace brinzel::content
{

using namespace paint;

Image scene(const SceneArt& art, bool withSway)
{
    Image out(fullWidth, fullHeight);
    {
        // the backdrop enlarged and turned a little about the centre, as in play
        Context cr(out);
        // Cairo applies the last transform first: the backdrop's centre moves to the origin, is
        // enlarged and turned there, and then lands on (368, 287).
        cairo_translate(cr, 368, 287);
        cairo_rotate(cr, 0.05);
        cairo_scale(cr, 1.25, 1.25);
        cairo_translate(cr, -fullWidth / 2.0, -fullHeight / 2.0);
        cairo_set_source_surface(cr, art.background->surface(), 0, 0);
        cairo_paint(cr);
    }
    drawEel(
        out, art.eel,
        {hex(0xff0000), hex(0xff0000), hex(0x5068ff), hex(0xffff00), hex(0x00aa00), hex(0xff00ff)},
        250, 150);
    Context cr(out);
    // submarine frame 9 (level, not banking) where the player keeps it
    const int frameW = 62, frameH = 74;
    cairo_save(cr);
    cairo_rectangle(cr, 337, 470, frameW, frameH);
    cairo_clip(cr);
    // The sheet is shifted left so that frame 9, which starts at x = 9 * 62 = 558, falls on x =
    // 337; the clip hides its neighbours.
    cairo_set_source_surface(cr, art.submarineSheet->surface(), 337 - 9 * frameW, 470);
    cairo_paint(cr);
    cairo_restore(cr);
    if (withSway) {
        // two 800 x 600 meshes from (-32, -8), each at alpha 38, a few
        // pixels apart as their waves drift
        for (auto [dx, dy] : {std::pair{0.0, 0.0}, std::pair{3.0, 2.0}}) {
            cairo_save(cr);
            cairo_translate(cr, -32 + dx, -8 + dy);
            cairo_scale(cr, 800.0 / art.sway->width(), 600.0 / art.sway->height());
            cairo_set_source_surface(cr, art.sway->surface(), 0, 0);
            // The filter belongs to the source pattern, so it has to be set again after each new
            // source surface.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
            cairo_paint_with_alpha(cr, 38 / 255.0);
            cairo_restore(cr);
        }
    }
    return out;
}

Image swayPreview(const std::vector<Image>& plain, const std::vector<Image>& swayed)
{
    const double k = 0.5;
    const int w = static_cast<int>(fullWidth * k), h = static_cast<int>(fullHeight * k);
    Image page(2 * w, h * static_cast<int>(plain.size()));
    Context cr(page);
    // Rows stop at the shorter vector, while the page height follows plain alone.
    for (size_t i = 0; i < plain.size() && i < swayed.size(); ++i)
        for (int withSway = 0; withSway < 2; ++withSway) {
            const Image& s = withSway ? swayed[i] : plain[i];
            cairo_save(cr);
            cairo_translate(cr, withSway * w, static_cast<double>(i) * h);
            cairo_scale(cr, k, k);
            cairo_set_source_surface(cr, s.surface(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    return page;
}

} // namespace brinzel::content
