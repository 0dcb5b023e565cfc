// The intermission's sea map: islands, route marks, rings, splash and the
// little one-shot animations.
#include "Paint.h"
#include "PictureBook.h"

#include <cmath>

namespace brinzel::content
{

using namespace paint;

namespace
{

// Sand, surf and a green rim; the surf ring breathes over the loop.
void islandBase(cairo_t* cr, double cx, double cy, double rx, double ry, int f, int n)
{
    // One full turn over n frames, so the last frame leads back into frame 0. The surf ring's size
    // swings between 0.94 and 1.06 of its rest size.
    double t = 2 * pi * f / n;
    double s = 1.0 + 0.06 * std::sin(t);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx * 1.12 * s, ry * 1.2 * s);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    // The unit circle becomes an ellipse through the scale. Restoring before the fill keeps the
    // path but returns to plain coordinates, which the gradient limits of the sand below rely on.
    cairo_restore(cr);
    set(cr, hex(0xffffff), 0.45 + 0.15 * std::sin(t));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
    verticalFill(cr, cy - ry, cy + ry, hex(0xfbe6a8), hex(0xc8a060));
}

// The hall and the chimney both end at h * 0.72, the centre line of the island. The windows are
// bright for two frames and dim for two, so the blink stays even across the loop when n is a
// multiple of 4.
void factoryIsland(cairo_t* cr, int f, int n, double w, double h)
{
    islandBase(cr, w / 2, h * 0.72, w * 0.42, h * 0.2, f, n);
    set(cr, hex(0x6a707a), 1);
    cairo_rectangle(cr, w * 0.22, h * 0.42, w * 0.4, h * 0.3);
    cairo_fill(cr);
    set(cr, hex(0x9aa0aa), 1);
    // Three roof teeth at a pitch of 0.133 w span the hall's 0.4 w. The triangles are left open,
    // as the fill closes them.
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, w * 0.22 + k * w * 0.133, h * 0.42);
        cairo_line_to(cr, w * 0.29 + k * w * 0.133, h * 0.34);
        cairo_line_to(cr, w * 0.355 + k * w * 0.133, h * 0.42);
    }
    cairo_fill(cr);
    set(cr, hex(0x8a3a2a), 1);
    cairo_rectangle(cr, w * 0.66, h * 0.18, w * 0.1, h * 0.54);
    cairo_fill(cr);
    set(cr, hex(0xffffff), 1);
    cairo_rectangle(cr, w * 0.66, h * 0.26, w * 0.1, h * 0.04);
    cairo_fill(cr);
    set(cr, hex(0xffe080), (f % 4 < 2) ? 0.9 : 0.4);
    cairo_rectangle(cr, w * 0.28, h * 0.55, 4, 4);
    cairo_rectangle(cr, w * 0.45, h * 0.55, 4, 4);
    cairo_fill(cr);
}

void templeIsland(cairo_t* cr, int f, int n, double w, double h)
{
    islandBase(cr, w / 2, h * 0.74, w * 0.42, h * 0.2, f, n);
    set(cr, hex(0xe0d8c0), 1);
    cairo_move_to(cr, w * 0.2, h * 0.34);
    cairo_line_to(cr, w * 0.5, h * 0.16);
    cairo_line_to(cr, w * 0.8, h * 0.34);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (int k = 0; k < 4; ++k)
        cairo_rectangle(cr, w * (0.24 + k * 0.14), h * 0.36, w * 0.07, h * 0.34);
    cairo_fill(cr);
    set(cr, hex(0x8a8270), 1);
    // The base is drawn after the columns and starts at 0.68 h, above their feet at 0.70 h, so it
    // covers the ends.
    cairo_rectangle(cr, w * 0.18, h * 0.68, w * 0.64, h * 0.05);
    cairo_fill(cr);
}

// The foot stays at (x, y) while sway shifts the upper trunk and the crown sideways, so the palm
// bends instead of sliding.
void palm(cairo_t* cr, double x, double y, double size, double sway)
{
    cairo_set_line_width(cr, size * 0.12);
    set(cr, hex(0x8a5a2a), 1);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + size * 0.1, y - size * 0.5, x + size * 0.2 + sway, y - size * 0.8,
                   x + size * 0.15 + sway, y - size);
    cairo_stroke(cr);
    set(cr, hex(0x2ab040), 1);
    // Must match the end point of the trunk curve, or the crown comes loose from it.
    double tx = x + size * 0.15 + sway, ty = y - size;
    for (int k = 0; k < 5; ++k) {
        // The five fronds fan from 0.9 pi on the left over the top (1.5 pi, as y points down) to
        // 2.1 pi on the right. Whatever the angle, each tip hangs size * 0.2 below the crown.
        double a = pi * 0.9 + k * pi * 0.3 + sway * 0.05;
        cairo_move_to(cr, tx, ty);
        cairo_curve_to(cr, tx + std::cos(a) * size * 0.5,
                       ty + std::sin(a) * size * 0.4 - size * 0.2, tx + std::cos(a) * size * 0.8,
                       ty + std::sin(a) * size * 0.3, tx + std::cos(a) * size * 0.9,
                       ty + size * 0.2);
        cairo_line_to(cr, tx, ty + size * 0.06);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
}

void tropicalIsland(cairo_t* cr, int f, int n, double w, double h)
{
    islandBase(cr, w / 2, h * 0.74, w * 0.42, h * 0.2, f, n);
    // A whole sine period keeps the loop seamless, and the opposite sign makes the two palms lean
    // against each other's rhythm.
    double sway = std::sin(2 * pi * f / n) * 1.5;
    palm(cr, w * 0.38, h * 0.72, h * 0.55, sway);
    palm(cr, w * 0.6, h * 0.74, h * 0.42, -sway);
}

void volcanoIsland(cairo_t* cr, int f, int n, double w, double h)
{
    islandBase(cr, 28, 40, 26, 12, f, n); // pivot at (28, 28): the cone's summit sits there
    cairo_move_to(cr, 4, 44);
    cairo_line_to(cr, 22, 26);
    cairo_line_to(cr, 34, 26);
    cairo_line_to(cr, 54, 44);
    cairo_close_path(cr);
    verticalFill(cr, 26, 44, hex(0x7a5a4a), hex(0x3a2a20));
    // frames 0..9 erupt, 9 is the quiet cone the map shows when idle
    double heat = f < 9 ? std::sin(pi * f / 9) : 0.0;
    // Heat rises from 0 at frame 0 to about 0.98 at frames 4 and 5 and falls again. At rest a
    // faint glow of radius 6 remains over the summit.
    glow(cr, 28, 26, 6 + 14 * heat, hex(0xff6a10), 0.4 + 0.5 * heat);
    if (f < 9) {
        // Seeding by frame number throws the sparks anew in each frame, so they flicker rather
        // than travel. Heat scales their offsets, which keeps them at the summit when the eruption
        // starts.
        Dice d(static_cast<std::uint32_t>(f) + 1);
        for (int k = 0; k < 6; ++k)
            glow(cr, 28 + d.range(-10, 10) * heat, 26 - d.range(2, 24) * heat, 3 + 3 * heat,
                 hex(0xffc040), 0.9);
        set(cr, hex(0x5a5a5a), 0.5 * heat);
        cairo_arc(cr, 28 + 12 * heat, 12 - 6 * heat, 6 + 6 * heat, 0, 2 * pi);
        cairo_fill(cr);
    }
    (void)w;
    (void)h;
}

void wreckIsland(cairo_t* cr, int f, int n, double w, double h)
{
    islandBase(cr, 30, 34, 26, 10, f, n); // pivot at (28, 28)
    set(cr, hex(0x6a6a6a), 1);
    cairo_arc(cr, 16, 34, 7, pi, 2 * pi);
    cairo_arc(cr, 44, 35, 6, pi, 2 * pi);
    cairo_fill(cr);
    // The boat is drawn over the rocks, around its own origin at (32, 28). It lies tilted by 0.35
    // radians and rocks by 0.03 either way once per loop.
    cairo_save(cr);
    cairo_translate(cr, 32, 28);
    cairo_rotate(cr, -0.35 + 0.03 * std::sin(2 * pi * f / n));
    wreckedBoat(cr, {.hull = {{-26, -4}, {26, -8}, {18, 6}, {-20, 8}},
                     .wood = hex(0x7a4a22),
                     .mastWidth = 2.5,
                     .mastFoot = {0, -6},
                     .mastTop = {3, -28}});
    cairo_restore(cr);
    (void)w;
    (void)h;
}

void routeDash(cairo_t* cr, int, int, double w, double h)
{
    // The second shape is inset one pixel further with a radius one smaller, which leaves an even
    // dark rim. The frame number plays no part.
    roundedRect(cr, 1, 1, w - 2, h - 2, 3);
    set(cr, hex(0x7a1a0a), 1);
    cairo_fill(cr);
    roundedRect(cr, 2, 2, w - 4, h - 4, 2);
    set(cr, hex(0xe04020), 1);
    cairo_fill(cr);
}

void routeCross(cairo_t* cr, int, int, double w, double h)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both diagonals are stroked dark at 8 and then red at 5, leaving a rim of 1.5 on each side.
    // Stroking arm by arm instead would run a dark edge across the red crossing.
    for (auto [width, c] : {std::pair{8.0, hex(0x5a0a00)}, std::pair{5.0, hex(0xe83a1a)}}) {
        cairo_set_line_width(cr, width);
        set(cr, c, 1);
        cairo_move_to(cr, 6, 5);
        cairo_line_to(cr, w - 6, h - 5);
        cairo_move_to(cr, w - 6, 5);
        cairo_line_to(cr, 6, h - 5);
        cairo_stroke(cr);
    }
}

void ringsFrame(cairo_t* cr, int f, int n, double w, double h)
{
    // rings spreading on the water, seen flat; foot at the bottom centre
    double t = static_cast<double>(f) / n;
    for (int k = 0; k < 2; ++k) {
        // The rings are half a cycle apart: at t = 0.75 they stand at 0.75 and 0.25. Each has
        // faded almost to nothing by the time p wraps to 0.
        double p = std::fmod(t + k * 0.5, 1.0);
        double rx = 20 + p * (w / 2 - 24), ry = rx * 0.22;
        cairo_save(cr);
        // Raising the centre by ry keeps the near edge of the ring at h - 8 while it grows.
        cairo_translate(cr, w / 2, h - 8 - ry);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
        // The stroke follows the restore, since the squashed scale would distort the line width
        // too.
        cairo_restore(cr);
        cairo_set_line_width(cr, 2.5 * (1 - p) + 0.5);
        set(cr, hex(0xffffff), 0.8 * (1 - p));
        cairo_stroke(cr);
    }
}

void splashFrame(cairo_t* cr, int f, int n, double w, double h)
{
    // Returning here also covers n = 1, where the division by n - 1 below would be by zero.
    if (f >= n - 1) return; // the last frame is empty
    double t = static_cast<double>(f) / (n - 1);
    // The fixed seed repeats the same throws in every frame, so a drop keeps its path while t
    // advances. A drop with vy = 110 peaks at t = 0.5, 44 pixels up.
    Dice d(23);
    for (int k = 0; k < 22; ++k) {
        double vx = d.range(-1, 1) * 60, vy = d.range(60, 110);
        // every drop falls back to the water just as the splash ends
        double x = w / 2 + vx * t * 1.1, y = h - 6 - vy * (t - t * t) * 1.6;
        if (y > h - 4) continue;
        double r = d.range(2.5, 6) * (1 - t * 0.5);
        glow(cr, x, y, r * 1.8, hex(0xe8fcff), 1 - t * 0.8);
    }
    // The crown is highest near t = 0.38 and has collapsed by t = 0.77; from there the floor of
    // 0.08 keeps a low ripple that only fades.
    double crown = std::max(0.08, std::sin(pi * std::min(1.0, t * 1.3)));
    glow(cr, w / 2, h - 6, 30 + 30 * t, hex(0xffffff), 0.6 * (1 - t * 0.8));
    cairo_move_to(cr, w / 2 - 40, h - 4);
    cairo_curve_to(cr, w / 2 - 30, h - 4 - 60 * crown, w / 2 - 10, h - 4 - 40 * crown, w / 2,
                   h - 4 - 20 * crown);
    cairo_curve_to(cr, w / 2 + 10, h - 4 - 40 * crown, w / 2 + 30, h - 4 - 60 * crown, w / 2 + 40,
                   h - 4);
    cairo_close_path(cr);
    set(cr, hex(0xd8f6ff), 0.7 * (1 - t * 0.85));
    cairo_fill(cr);
}

void factorySmokeFrame(cairo_t* cr, int f, int n, double w, double h)
{
    // Here t reaches 1 in the last frame, where the puff still has an alpha of 0.17. It needs n of
    // at least 2.
    double t = static_cast<double>(f) / (n - 1);
    glow(cr, w / 2 + t * 3, h - 6 - t * 14, 5 + t * 5, hex(0xd8d8d8), 0.85 * (1 - t * 0.8));
}

void volcanoBlastFrame(cairo_t* cr, int f, int n, double w, double h)
{
    double t = static_cast<double>(f) / n;
    // As in the splash, a fixed seed lets each ember keep its course. Embers cool from yellow to
    // red as they fade, and t stays below 1, so the last frame is not quite empty.
    Dice d(61);
    for (int k = 0; k < 12; ++k) {
        double vx = d.range(-1, 1) * 40, vy = d.range(40, 60);
        double x = w / 2 + vx * t, y = h - 6 - (vy * t * 1.3 - 40 * t * t);
        glow(cr, x, y, 4 + 3 * (1 - t), mix(hex(0xffe060), hex(0xc02000), t), 1 - t);
    }
    glow(cr, w / 2, h - 10 - 30 * t, 12 + 18 * t, hex(0x606060), 0.5 * (1 - t));
}

void fishJumpFrame(cairo_t* cr, int f, int n, double w, double h)
{
    // foot at the bottom centre; the fish arcs from left to right
    double t = (f + 0.5) / n;
    double x = 14 + t * (w - 28), y = h - 2 - std::sin(t * pi) * (h - 8);
    // The direction of travel, from the derivatives of y and x above by t. It is negative, nose
    // up, while the fish rises and positive while it falls, so a change to the arc must be made
    // here as well.
    double angle = std::atan2(-std::cos(t * pi) * (h - 8) * pi, w - 28);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 9, 0);
    cairo_curve_to(cr, 4, -5, -5, -5, -8, 0);
    cairo_curve_to(cr, -5, 5, 4, 5, 9, 0);
    verticalFill(cr, -5, 5, hex(0xb8e0f0), hex(0x3a7aa0));
    cairo_move_to(cr, -7, 0);
    cairo_line_to(cr, -13, -4);
    cairo_line_to(cr, -13, 4);
    cairo_close_path(cr);
    set(cr, hex(0x3a7aa0), 1);
    cairo_fill(cr);
    cairo_restore(cr);
    // Foam marks the points where the fish leaves the water and enters it again, in the first and
    // last frame.
    if (f == 0 || f == n - 1) glow(cr, f == 0 ? 14 : w - 14, h - 3, 8, hex(0xffffff), 0.8);
}

} // namespace

// Only registers; the frame count and size handed to each function come from the content table
// when its maker runs. Each name must be listed there, or addFrames throws.
void addSeaMap(PictureBook& book)
{
    book.addFrames("island_factory.jpg", factoryIsland);
    book.addFrames("island_temple.jpg", templeIsland);
    book.addFrames("island_tropical.jpg", tropicalIsland);
    book.addFrames("island_volcano.jpg", volcanoIsland);
    book.addFrames("island_wreck.jpg", wreckIsland);
    book.addFrames("map_streck.jpg", routeDash);
    book.addFrames("map_kryss.jpg", routeCross);
    book.addFrames("rings.jpg", ringsFrame);
    book.addFrames("splash.jpg", splashFrame);
    book.addFrames("factory_smoke.jpg", factorySmokeFrame);
    book.addFrames("volcano_blast.jpg", volcanoBlastFrame);
    book.addFrames("fishjump.jpg", fishJumpFrame);
}

} // namespace brinzel::content
