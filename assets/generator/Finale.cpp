// The end pictures, the fireworks, the end puff and the time-up clock.
#include "Paint.h"
#include "PictureBook.h"

#include <cmath>

namespace brinzel::content
{

using namespace paint;

namespace
{

// Draws in hull units: after the scale the hull is an ellipse from -1 to 1 along x and -0.42 to
// 0.42 along y, so size is half its length. A size of 110 gives a hull 220 pixels long and about
// 92 high. The angle is in radians, turning clockwise on the page, and dim darkens the colours
// without making them translucent.
void sideSub(cairo_t* cr, double x, double y, double size, double angle, double dim)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, size, size);
    cairo_save(cr);
    cairo_scale(cr, 1, 0.42);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    // The squash is undone before the fill: a cairo path keeps its shape once built, while the
    // gradient's -0.42 to 0.42 has to be read in unsquashed units to span the hull.
    cairo_restore(cr);
    verticalFill(cr, -0.42, 0.42, scale(hex(0xfff29a), dim), scale(hex(0xb87400), dim));
    // The lower edge, at -0.32, lies inside the hull, whose top is at about -0.39 or higher over
    // this stretch, so no gap shows between the two.
    roundedRect(cr, -0.35, -0.72, 0.55, 0.4, 0.12);
    set(cr, scale(hex(0xffd43a), dim), 1);
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
        cairo_arc(cr, -0.35 + k * 0.33, 0.02, 0.08, 0, 2 * pi);
        set(cr, scale(hex(0x8ae0ff), dim), 1);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

Image endscreenGood()
{
    Image img(fullWidth, fullHeight);
    const double horizon = 380;
    shade(img, [&](int x, int y) {
        Rgb c;
        if (y < horizon) {
            double t = y / horizon;
            // The powers push the change towards the horizon. Halfway up, at t = 0.5, the orange
            // below has a weight of only 0.5^6 * 0.8, about 0.01, against 0.8 at the waterline.
            c = mix(hex(0x0a0a30), hex(0x6a3a8a), std::pow(t, 1.8));
            c = mix(c, hex(0xff9a5a), std::pow(t, 6) * 0.8);
            double star = noise(x * 0.9, y * 0.9, 0, 3);
            // The limit on t keeps stars above about y 266, out of the bright part of the sky.
            if (star > 0.985 && t < 0.7) c = mix(c, hex(0xffffff), 0.8);
        } else {
            double t = (y - horizon) / (fullHeight - horizon);
            c = mix(hex(0x3a4a8a), hex(0x061030), std::pow(t, 0.6));
            // The product of two sines breaks the reflection into short dashes, and the clamp
            // drops its negative half. Below, the dashes fade with depth and with distance from x
            // 368, reaching zero 368 pixels to either side.
            double shimmer = std::max(0.0, std::sin(x * 0.08 + y * 0.5) * std::sin(y * 0.9));
            double d = std::abs(x - 368.0) / 368;
            c = mix(c, hex(0xffb070), shimmer * (1 - d) * 0.45 * (1 - t));
        }
        return Pixel{c, 1};
    });
    Context cr(img);
    // distant islands on the horizon
    set(cr, hex(0x1a1030), 1);
    cairo_move_to(cr, 0, horizon);
    cairo_curve_to(cr, 60, horizon - 40, 130, horizon - 30, 200, horizon);
    // A second move starts a separate outline in the same path. The fill closes both islands by
    // itself, along the horizon.
    cairo_move_to(cr, 520, horizon);
    cairo_curve_to(cr, 580, horizon - 55, 680, horizon - 50, 736, horizon - 10);
    cairo_line_to(cr, 736, horizon);
    cairo_fill(cr);
    glow(cr, 368, horizon, 200, hex(0xffa060), 0.35);
    // A lighthouse on the left island: the rocket mortar (drawn at x 40..120,
    // its raft's foot at y 100) stands on its gallery.
    cairo_move_to(cr, 58, 104);
    cairo_line_to(cr, 102, 104);
    cairo_line_to(cr, 116, horizon - 22);
    cairo_line_to(cr, 44, horizon - 22);
    cairo_close_path(cr);
    cairo_pattern_t* tower = cairo_pattern_create_linear(44, 0, 116, 0);
    cairo_pattern_add_color_stop_rgb(tower, 0, 0.30, 0.26, 0.40);
    cairo_pattern_add_color_stop_rgb(tower, 0.45, 0.72, 0.66, 0.78);
    cairo_pattern_add_color_stop_rgb(tower, 1, 0.26, 0.22, 0.36);
    cairo_set_source(cr, tower);
    cairo_fill(cr);
    cairo_pattern_destroy(tower);
    for (double y : {150.0, 230.0, 310.0}) {
        // k is how far down the tower an edge lies, 0 at y 104 and 1 at its foot, y 358 (horizon -
        // 126 is that height, 254). The tower widens by 14 a side over it, so the band follows the
        // walls: at y 150, k0 is 0.18 and the left edge is at about 55.5. Change the tower's
        // corners and these numbers must follow.
        double k0 = (y - 104) / (horizon - 126), k1 = (y + 30 - 104) / (horizon - 126);
        cairo_move_to(cr, 58 - 14 * k0, y);
        cairo_line_to(cr, 102 + 14 * k0, y);
        cairo_line_to(cr, 102 + 14 * k1, y + 30);
        cairo_line_to(cr, 58 - 14 * k1, y + 30);
        cairo_close_path(cr);
    }
    set(cr, hex(0x8a2a3a), 0.85);
    cairo_fill(cr);
    // the gallery and its rail
    roundedRect(cr, 40, 99, 80, 9, 3);
    verticalFill(cr, 99, 108, hex(0x5a5070), hex(0x2a2238));
    for (double x = 44; x <= 116; x += 8) cairo_rectangle(cr, x, 92, 1.5, 8);
    cairo_rectangle(cr, 42, 91, 76, 1.5);
    set(cr, hex(0x3a3050), 1);
    cairo_fill(cr);
    // a lit window and the rock it stands on
    roundedRect(cr, 74, 190, 12, 18, 5);
    set(cr, hex(0xffd890), 0.9);
    cairo_fill(cr);
    glow(cr, 80, 199, 18, hex(0xffc060), 0.3);
    // Drawn after the tower so that it covers the tower's flat foot at y 358.
    cairo_move_to(cr, 20, horizon);
    cairo_curve_to(cr, 30, horizon - 30, 60, horizon - 34, 80, horizon - 30);
    cairo_curve_to(cr, 110, horizon - 34, 136, horizon - 26, 150, horizon);
    cairo_close_path(cr);
    set(cr, hex(0x140c26), 1);
    cairo_fill(cr);
    // The submarine where the last level's surfaced one fades out (120, 430),
    // the same picture, in the evening light.
    cairo_push_group(cr);
    // Centres the 270 x 270 drawing on (120, 430). Popping the group also brings back the
    // transform and operator from before it, so the paint that follows is a plain one in page
    // coordinates.
    cairo_translate(cr, 120 - 135, 430 - 135);
    surfacedSubmarine(cr, 270, 270);
    // ATOP colours only what is already drawn in the group, so the tint keeps to the submarine's
    // outline. Straight on the opaque picture it would darken the whole square.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_rectangle(cr, 0, 0, 270, 270);
    set(cr, hex(0x1a1850), 0.38);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // Comes last so that the drawn shapes get the same grain as the background.
    grain(img, 0.02, 91);
    return img;
}

// The lost game: the submarine lies on the seabed under dim shafts of
// light, the moray that beat it coiled close by, fish drifting away. The
// results panel covers the middle (x 124 to 608, y 60 to 480), so the tale
// is told at the sides and along the floor as well as behind it.
Image endscreenBad()
{
    Image img(fullWidth, fullHeight);
    shade(img, [](int x, int y) {
        double t = y / static_cast<double>(fullHeight);
        Rgb c = mix(hex(0x2f6a8c), hex(0x061520), std::pow(t, 0.8));
        // The ripples of light weaken with depth and are gone at t = 0.625, well above the floor.
        double cau = caustic(x / 300.0, y / 220.0, 2.0) * std::max(0.0, 1 - t * 1.6);
        c = mix(c, hex(0x8ac4d8), cau * 0.3);
        double dx = (x - 300.0) / fullWidth;
        c = mix(c, hex(0x9ad8e8), std::exp(-dx * dx * 8) * (1 - t) * 0.18);
        return Pixel{c, 1};
    });
    Context cr(img);
    // One generator serves the shafts, specks and pebbles in turn, so an extra draw early on
    // shifts the ones after it. The weeds have seeds of their own and are not affected.
    Dice d(93);
    // shafts of light slanting down onto the wreck
    cairo_save(cr);
    // Additive only within this save and restore; left on, it would make the rocks and the seabed
    // add to the water instead of covering it.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    for (double x : {150.0, 250.0, 330.0, 560.0}) {
        double width = d.range(30, 70);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 500);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.7, 0.95, 1, 0.12);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.7, 0.95, 1, 0);
        cairo_set_source(cr, g);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + width, 0);
        // The foot is 1.8 times as wide and moved 90 to the left: a shaft 50 wide at x 150 runs
        // from 150..200 at the top to 60..150 at y 500, where its gradient has faded to nothing.
        cairo_line_to(cr, x + width * 1.8 - 90, 500);
        cairo_line_to(cr, x - 90, 500);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    cairo_restore(cr);
    // drifting specks
    for (int i = 0; i < 90; ++i)
        glow(cr, d.uniform() * fullWidth, d.uniform() * 480, d.range(1.5, 4), hex(0xb0e0f0),
             d.range(0.15, 0.4));
    // rocks far back, then the seabed
    for (auto [x, r] : {std::pair{60.0, 70.0}, std::pair{690.0, 90.0}, std::pair{450.0, 50.0}}) {
        cairo_save(cr);
        cairo_translate(cr, x, 500);
        cairo_scale(cr, 1, 0.7);
        // Only the upper half of the circle, flattened to 0.7: a radius of 70 peaks at y 451. The
        // flat base at 500 is largely buried by the seabed drawn next.
        cairo_arc(cr, 0, 0, r, pi, 2 * pi);
        cairo_restore(cr);
        verticalFill(cr, 500 - r * 0.7, 500, hex(0x23404e), hex(0x142832));
    }
    cairo_move_to(cr, 0, fullHeight);
    // The floor's edge is sampled every 8 pixels around y 500. fullWidth has to be a multiple of 8
    // for a sample to fall on the right edge; otherwise the last piece would slope down to the
    // corner.
    for (int x = 0; x <= fullWidth; x += 8)
        cairo_line_to(cr, x, 500 - 30 * (fbm(x / 110.0, 3, 0, 3, 8) - 0.5));
    cairo_line_to(cr, fullWidth, fullHeight);
    cairo_close_path(cr);
    verticalFill(cr, 470, fullHeight, hex(0x6a6450), hex(0x1a1a16));
    // pebbles and shells on the floor
    for (int i = 0; i < 40; ++i) {
        double x = d.uniform() * fullWidth, y = d.range(515, 580), r = d.range(2, 6);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, 0.6);
        cairo_arc(cr, 0, 0, r, 0, 2 * pi);
        cairo_restore(cr);
        set(cr, mix(hex(0x8a8470), hex(0xd8c8a0), d.uniform()), 0.7);
        cairo_fill(cr);
    }
    // swaying weed at both sides
    for (auto [x, hgt, seed] :
         {std::tuple{30.0, 170.0, 1u}, std::tuple{95.0, 120.0, 2u}, std::tuple{640.0, 140.0, 3u},
          std::tuple{715.0, 190.0, 4u}, std::tuple{420.0, 80.0, 5u}}) {
        Dice w(seed);
        for (int k = 0; k < 3; ++k) {
            // Three blades a clump, each 60 to 100 percent of the given height: 102 to 170 pixels
            // for the first.
            double bx = x + w.range(-12, 12), bottom = 512, top = bottom - hgt * w.range(0.6, 1.0);
            cairo_move_to(cr, bx - 4, bottom);
            // Up the left side, then down the right with the same sway, so the blade stays 8
            // pixels wide as it bends. Adding k puts the three blades out of step.
            for (double y = bottom; y > top; y -= 6)
                cairo_line_to(cr, bx - 4 + std::sin((bottom - y) / 24.0 + k) * 8, y);
            for (double y = top; y < bottom; y += 6)
                cairo_line_to(cr, bx + 4 + std::sin((bottom - y) / 24.0 + k) * 8, y);
            cairo_close_path(cr);
            verticalFill(cr, top, bottom, hex(0x5aa05a), hex(0x1a4a2a), 0.9);
        }
    }
    // the submarine, tilted into the sand, a lamp still glowing
    glow(cr, 215, 470, 90, hex(0xfff0b0), 0.25);
    sideSub(cr, 300, 478, 110, 0.28, 0.8);
    cairo_set_line_width(cr, 3);
    set(cr, hex(0x3a2a00), 0.8);
    cairo_move_to(cr, 330, 470);
    cairo_line_to(cr, 342, 486);
    cairo_line_to(cr, 336, 494);
    cairo_line_to(cr, 350, 510);
    cairo_stroke(cr);
    // sand heaped against its hull
    cairo_move_to(cr, 180, 520);
    // Has to follow the hull and the jagged line on it: the heap rises to about y 501 and buries
    // the lower edge of both.
    cairo_curve_to(cr, 260, 490, 360, 500, 420, 522);
    cairo_close_path(cr);
    set(cr, hex(0x5a5444), 1);
    cairo_fill(cr);
    // its last air rising
    for (int k = 0; k < 9; ++k) {
        double r = 3 + (k % 3) * 2;
        bubble(cr, 262 + std::sin(k * 1.3) * 8, 420 - k * 42, r, r, 0.6);
    }
    // fish turning away, at the sides
    for (auto [x, y, sc] :
         {std::tuple{40.0, 330.0, 1.0}, std::tuple{80.0, 360.0, 0.7}, std::tuple{660.0, 200.0, 0.9},
          std::tuple{690.0, 240.0, 0.6}, std::tuple{650.0, 280.0, 0.75}}) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, x < fullWidth / 2 ? sc : -sc, sc); // heads to the nearer edge
        cairo_move_to(cr, -18, 0);
        cairo_curve_to(cr, -8, -10, 10, -9, 16, 0);
        cairo_curve_to(cr, 10, 9, -8, 10, -18, 0);
        cairo_close_path(cr);
        // The tail joins the body in a single fill, so their overlap does not show darker at 0.85
        // opacity. Both outlines run the same way round, which keeps that overlap from becoming a
        // hole.
        cairo_move_to(cr, 14, 0);
        cairo_line_to(cr, 26, -8);
        cairo_line_to(cr, 24, 0);
        cairo_line_to(cr, 26, 8);
        cairo_close_path(cr);
        set(cr, hex(0xf0a040), 0.85);
        cairo_fill(cr);
        cairo_arc(cr, -11, -2, 1.6, 0, 2 * pi);
        set(cr, hex(0x102030), 1);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // the moray coiled victoriously nearby, bright in the light
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 28);
    set(cr, hex(0x2a5a1a), 1);
    cairo_move_to(cr, 740, 420);
    cairo_curve_to(cr, 620, 380, 560, 480, 600, 520);
    cairo_curve_to(cr, 640, 560, 700, 470, 650, 440);
    // The path is kept and stroked again at 20 over 28, which leaves a dark rim of 4 pixels on
    // either side.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 20);
    set(cr, hex(0x5a9a2a), 1);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 6);
    set(cr, hex(0xc8f070), 0.5);
    cairo_move_to(cr, 740, 414);
    // The body's first curve moved up by 6, so the highlight runs along its upper side.
    cairo_curve_to(cr, 620, 374, 560, 474, 600, 514);
    cairo_stroke(cr);
    cairo_arc(cr, 652, 436, 4.5, 0, 2 * pi);
    set(cr, hex(0xffe040), 1);
    cairo_fill(cr);
    cairo_arc(cr, 653, 436, 1.8, 0, 2 * pi);
    set(cr, hex(0x000000), 1);
    cairo_fill(cr);
    grain(img, 0.02, 92);
    return img;
}

void fireworkLaunchFrame(cairo_t* cr, int f, int n, double w, double h)
{
    // a mortar on a little raft; it fires once per cycle
    double t = static_cast<double>(f) / n;
    // One half sine over the first 8 percent of the cycle: the tube sinks by up to 4 pixels and is
    // back in place when it ends.
    double recoil = t < 0.08 ? std::sin(t / 0.08 * pi) * 4 : 0;
    roundedRect(cr, 10, h - 22, w - 20, 14, 4);
    verticalFill(cr, h - 22, h - 8, hex(0x9a6a3a), hex(0x4a2a10));
    cairo_save(cr);
    cairo_translate(cr, w / 2, h - 22 + recoil);
    roundedRect(cr, -9, -40, 18, 40, 3);
    cairo_pattern_t* g = cairo_pattern_create_linear(-9, 0, 9, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.5, 0.1, 0.1);
    cairo_pattern_add_color_stop_rgb(g, 0.4, 0.95, 0.35, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.08, 0.08);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    set(cr, hex(0xffd040), 1);
    cairo_rectangle(cr, -9, -30, 18, 4);
    cairo_rectangle(cr, -9, -14, 18, 4);
    cairo_fill(cr);
    cairo_restore(cr);
    if (t < 0.12) {
        // Falls from 1 to 0 during the flash. It shrinks and fades the glow, while 1 - k carries
        // the six sparks outwards from the muzzle in a fan.
        double k = 1 - t / 0.12;
        glow(cr, w / 2, h - 66, 30 * k + 8, hex(0xfff0a0), k);
        for (int s = 0; s < 6; ++s) {
            double a = -pi / 2 + (s - 2.5) * 0.25;
            glow(cr, w / 2 + std::cos(a) * 30 * (1 - k), h - 66 + std::sin(a) * 40 * (1 - k), 3,
                 hex(0xffc040), k);
        }
    }
    // smoke drifting off after the shot
    if (t > 0.05 && t < 0.6) {
        // Runs from 0 to 1 between t = 0.05 and 0.6, so the smoke has faded out fully when the
        // condition stops drawing it.
        double k = (t - 0.05) / 0.55;
        glow(cr, w / 2 + k * 12, h - 66 - k * 30, 10 + k * 14, hex(0xb0b0b0), 0.5 * (1 - k));
    }
}

void endPuffFrame(cairo_t* cr, int f, int n, double w, double h)
{
    // a puff of silt and bubbles rising from the wreck, looping
    double t = static_cast<double>(f) / n;
    // Seeded anew on each call, so a bubble gets the same start, offset and size in every frame.
    // The number and order of draws must not depend on f, or the bubbles would jump about.
    Dice d(17);
    for (int k = 0; k < 7; ++k) {
        // Seven puffs spaced evenly round the cycle. One that passes 1 starts again at the bottom;
        // its opacity, sin(phase * pi), is zero at both ends, which hides the jump and lets the
        // last frame lead into the first.
        double phase = std::fmod(k / 7.0 + t, 1.0);
        double y = h - 30 - phase * (h - 70);
        double r = 14 + phase * 26;
        glow(cr, w / 2 + std::sin(phase * 5 + k) * 10, y, r, hex(0x9aa4ac),
             0.45 * std::sin(phase * pi));
    }
    for (int k = 0; k < 22; ++k) {
        double phase = std::fmod(d.uniform() + t, 1.0);
        double x = w / 2 + std::sin(phase * 7 + k) * 14 * phase + d.range(-12, 12);
        double y = h - 10 - phase * (h - 20);
        double r = d.range(3, 7) * (0.7 + phase * 0.8);
        bubble(cr, x, y, r, r, std::sin(phase * pi));
    }
}

// Frame 0 is a round spark, any other a four-pointed star. Sizes come from the width alone, so the
// frame should be at least as high as it is wide.
void fireworkParticleFrame(cairo_t* cr, int f, int, double w, double h)
{
    if (f == 0) {
        glow(cr, w / 2, h / 2, w / 2, hex(0xffffff), 0.7);
        cairo_arc(cr, w / 2, h / 2, 4, 0, 2 * pi);
        set(cr, hex(0xffffff), 1);
        cairo_fill(cr);
    } else {
        glow(cr, w / 2, h / 2, w / 2, hex(0xffffff), 0.5);
        set(cr, hex(0xffffff), 1);
        starPath(cr, w / 2, h / 2, w * 0.42, w * 0.1, 4, 0);
        cairo_fill(cr);
    }
}

void timeUpFrame(cairo_t* cr, int f, int n, double w, double h)
{
    // Three whole swings a cycle, up to about 7 degrees, so the loop closes smoothly. With 12
    // frames, frame 1 is at the full 0.12; with 6, each frame would fall on a zero and the clock
    // would stand still.
    double shake = std::sin(2 * pi * f / n * 3) * 0.12;
    // The bells and hammer reach further up than the feet reach down, hence the 6 pixels. The move
    // and turn are not undone here, so the next frame needs a fresh transform.
    cairo_translate(cr, w / 2, h / 2 + 6);
    cairo_rotate(cr, shake);
    // bells
    for (double s : {-1.0, 1.0}) {
        cairo_arc(cr, s * 44, -62, 26, pi, 2 * pi);
        verticalFill(cr, -88, -62, hex(0xfff0a0), hex(0xc08010));
        cairo_set_line_width(cr, 6);
        set(cr, hex(0x8a5a10), 1);
        cairo_move_to(cr, s * 24, -52);
        cairo_line_to(cr, s * 38, -66);
        cairo_stroke(cr);
    }
    // hammer swinging between the bells
    double swing = (f % 2 ? 1 : -1) * 0.5;
    cairo_save(cr);
    cairo_translate(cr, 0, -60);
    cairo_rotate(cr, swing);
    cairo_set_line_width(cr, 4);
    set(cr, hex(0x404040), 1);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -30);
    cairo_stroke(cr);
    cairo_arc(cr, 0, -32, 6, 0, 2 * pi);
    cairo_fill(cr);
    cairo_restore(cr);
    // body and face
    cairo_arc(cr, 0, 0, 66, 0, 2 * pi);
    verticalFill(cr, -66, 66, hex(0xff6a4a), hex(0xa01a10));
    cairo_arc(cr, 0, 0, 54, 0, 2 * pi);
    cairo_pattern_t* g = cairo_pattern_create_radial(-12, -16, 4, 0, 0, 54);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.85, 0.88, 0.92);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    set(cr, hex(0x202020), 1);
    for (int k = 0; k < 12; ++k) {
        double a = k * pi / 6;
        // The ticks at 12, 3, 6 and 9 o'clock, where k divides by 3, are the larger ones.
        cairo_arc(cr, std::cos(a) * 45, std::sin(a) * 45, k % 3 ? 1.8 : 3.2, 0, 2 * pi);
        cairo_fill(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -38);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    set(cr, hex(0xd02010), 1);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 30, 14);
    cairo_stroke(cr);
    // feet
    set(cr, hex(0x801008), 1);
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, s * 34, 52);
        cairo_line_to(cr, s * 50, 76);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    }
    // shake lines
    set(cr, hex(0xffffff), 0.8);
    cairo_set_line_width(cr, 3);
    for (double s : {-1.0, 1.0})
        for (int k = 0; k < 3; ++k) {
            // Arcs of radius 76, 84 and 92, 0.4 radians either side of level. The left ones are
            // centred on pi because cairo draws towards increasing angles.
            cairo_arc(cr, 0, 0, 76 + k * 8, s > 0 ? -0.4 : pi - 0.4, s > 0 ? 0.4 : pi + 0.4);
            cairo_stroke(cr);
        }
}

} // namespace

// The two end screens are functions that return a finished picture; the other four draw one frame
// into a context they are given, with its index, count and size.
void addFinale(PictureBook& book)
{
    book.add("endscreen_good.jpg", endscreenGood);
    book.add("endscreen_bad.jpg", endscreenBad);
    book.addFrames("firework_launch.jpg", fireworkLaunchFrame);
    book.addFrames("endpuff.jpg", endPuffFrame);
    book.addFrames("firework_particle.jpg", fireworkParticleFrame);
    book.addFrames("time_up.jpg", timeUpFrame);
}

} // namespace brinzel::content
