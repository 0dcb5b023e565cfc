// The yellow submarine in all its sizes, the shots, and the desktop icon.
#include "Paint.h"
#include "PictureBook.h"

#include <cmath>

namespace brinzel::content
{

using namespace paint;

namespace
{

// The three steps of the side view, from lit top to shaded belly. The view from above mixes its
// own yellows as plain numbers, so a change of colour here does not reach it.
const Rgb yellow = hex(0xffcc00);
const Rgb yellowDark = hex(0xc47600);
const Rgb yellowLight = hex(0xfff07a);

} // namespace

// Side view, nose to the right, centred on (0, 0), hull length 2 units.
void sideSubmarine(cairo_t* cr, double bubbleAlpha)
{
    // hull
    cairo_save(cr);
    // A unit circle squashed to 0.42 of its height gives a hull 2 wide and 0.84 high. cairo keeps
    // the path when the state is restored, so the ellipse stays while later coordinates are
    // unsquashed again. The caller should leave no open path behind, as cairo_arc would join its
    // end to the hull by a line.
    cairo_scale(cr, 1, 0.42);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
    // y grows downwards, so -0.42 is the top of the hull and gets the light colour.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -0.42, 0, 0.42);
    cairo_pattern_add_color_stop_rgb(g, 0, yellowLight.r, yellowLight.g, yellowLight.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, yellow.r, yellow.g, yellow.b);
    cairo_pattern_add_color_stop_rgb(g, 1, yellowDark.r, yellowDark.g, yellowDark.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // tower
    roundedRect(cr, -0.35, -0.72, 0.55, 0.4, 0.12);
    // The tower reaches from -0.72 to -0.32, while the hull's top lies near -0.4 at that place, so
    // its foot overlaps the hull and leaves no gap.
    g = cairo_pattern_create_linear(0, -0.72, 0, -0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, yellowLight.r, yellowLight.g, yellowLight.b);
    cairo_pattern_add_color_stop_rgb(g, 1, yellow.r, yellow.g, yellow.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // periscope
    cairo_set_line_width(cr, 0.06);
    set(cr, hex(0x6a6a70), 1);
    cairo_move_to(cr, -0.1, -0.72);
    cairo_line_to(cr, -0.1, -0.95);
    cairo_line_to(cr, 0.08, -0.95);
    cairo_stroke(cr);
    // plates: seams across the hull with rivets along them, a rail on the
    // tower, and a dark line round hull and tower so the shape holds at any
    // size
    cairo_save(cr);
    cairo_scale(cr, 1, 0.42);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
    cairo_save(cr);
    // Clipping also uses up the path, so the seams start on an empty one. They run the full -0.42
    // to 0.42, though the hull at x = -0.62 is just about 0.33 high on either side; the clip trims
    // the ends.
    cairo_clip(cr);
    cairo_set_line_width(cr, 0.018);
    set(cr, yellowDark, 0.7);
    for (double x : {-0.62, 0.52}) {
        cairo_move_to(cr, x, -0.42);
        cairo_curve_to(cr, x + 0.06, -0.15, x + 0.06, 0.15, x, 0.42);
    }
    cairo_move_to(cr, -1, 0.2);
    cairo_curve_to(cr, -0.4, 0.26, 0.4, 0.26, 1, 0.2);
    cairo_stroke(cr);
    for (double x : {-0.62, 0.52})
        for (int k = -3; k <= 3; ++k) {
            double y = k * 0.1;
            // Shifts the rivets along with the bulge of the seam: 0.062 right of x at the middle
            // (k = 0) and 0.05 at the ends (k = 3 or -3). Each rivet is filled on its own, since
            // successive arcs in one path would be linked by lines.
            cairo_arc(cr, x + 0.05 + 0.012 * (1 - std::abs(k) / 3.0), y, 0.014, 0, 2 * pi);
            set(cr, hex(0xfff4c0), 0.9);
            cairo_fill(cr);
        }
    // Drops the clip before the outline is drawn. The outline straddles the hull's edge, and the
    // clip would cut away its outer half.
    cairo_restore(cr);
    cairo_set_line_width(cr, 0.022);
    set(cr, hex(0x6a4200), 0.85);
    cairo_save(cr);
    cairo_scale(cr, 1, 0.42);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    // The squash must be undone before the stroke, because the pen is scaled as well: under it the
    // 0.022 line would shrink to about 0.009 at the top and bottom of the hull.
    cairo_restore(cr);
    cairo_stroke(cr);
    // the tower again over the hull's line, then its own
    roundedRect(cr, -0.35, -0.72, 0.55, 0.4, 0.12);
    g = cairo_pattern_create_linear(0, -0.72, 0, -0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, yellowLight.r, yellowLight.g, yellowLight.b);
    cairo_pattern_add_color_stop_rgb(g, 1, yellow.r, yellow.g, yellow.b);
    cairo_set_source(cr, g);
    // Keeps the path so that the outline can be stroked along the same shape; a plain fill would
    // clear it. The line width is still the hull outline's 0.022.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, hex(0x6a4200), 0.85);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.015);
    cairo_move_to(cr, -0.3, -0.6);
    cairo_line_to(cr, 0.15, -0.6);
    cairo_stroke(cr);
    // portholes
    for (int k = 0; k < 3; ++k) {
        // Centres fall at -0.35, -0.02 and 0.31. The brown disc of radius 0.1 shows as a rim 0.025
        // wide round the glass of radius 0.075.
        double x = -0.35 + k * 0.33;
        cairo_arc(cr, x, 0.02, 0.1, 0, 2 * pi);
        set(cr, hex(0x7a5000), 1);
        cairo_fill(cr);
        cairo_arc(cr, x, 0.02, 0.075, 0, 2 * pi);
        cairo_pattern_t* glass =
            cairo_pattern_create_radial(x - 0.03, -0.01, 0.005, x, 0.02, 0.075);
        cairo_pattern_add_color_stop_rgb(glass, 0, 0.85, 1, 1);
        cairo_pattern_add_color_stop_rgb(glass, 1, 0.1, 0.45, 0.7);
        cairo_set_source(cr, glass);
        cairo_fill(cr);
        cairo_pattern_destroy(glass);
    }
    // fins and propeller
    set(cr, yellowDark, 1);
    cairo_move_to(cr, -0.85, -0.15);
    cairo_line_to(cr, -1.12, -0.4);
    cairo_line_to(cr, -1.05, 0);
    cairo_close_path(cr);
    cairo_move_to(cr, -0.85, 0.15);
    cairo_line_to(cr, -1.12, 0.4);
    cairo_line_to(cr, -1.05, 0);
    cairo_close_path(cr);
    cairo_fill(cr);
    set(cr, hex(0x8a8a90), 1);
    roundedRect(cr, -1.2, -0.2, 0.08, 0.4, 0.03);
    cairo_fill(cr);
    // highlight
    cairo_save(cr);
    // The ellipse spans y from -0.32 to -0.18, so its upper edge just meets the foot of the tower
    // and the gleam stays on the hull.
    cairo_translate(cr, 0.1, -0.25);
    cairo_scale(cr, 0.6, 0.07);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
    set(cr, hex(0xffffff), 0.6);
    cairo_fill(cr);
    // The bubbles trail up and away behind the propeller, growing from 0.05 to 0.09. An alpha of 0
    // skips them altogether.
    if (bubbleAlpha > 0)
        for (int k = 0; k < 5; ++k)
            bubble(cr, -1.3 - k * 0.08, -0.1 - k * 0.12, 0.05 + k * 0.01, 0.05 + k * 0.01,
                   bubbleAlpha);
}

// The corners are joined in the order given and closed back to the first, so listing them
// crosswise would fold the hull over itself. Colour and line width stay changed for the caller.
void wreckedBoat(cairo_t* cr, const Wreck& wreck)
{
    cairo_move_to(cr, wreck.hull[0].x, wreck.hull[0].y);
    for (int k = 1; k < 4; ++k) cairo_line_to(cr, wreck.hull[k].x, wreck.hull[k].y);
    cairo_close_path(cr);
    set(cr, wreck.wood, 1);
    cairo_fill(cr);
    // The fill has cleared the hull's path but not the colour, so the mast is stroked in the same
    // wood.
    cairo_set_line_width(cr, wreck.mastWidth);
    cairo_move_to(cr, wreck.mastFoot.x, wreck.mastFoot.y);
    cairo_line_to(cr, wreck.mastTop.x, wreck.mastTop.y);
    cairo_stroke(cr);
}

namespace
{

// Seen from above, nose up; lean in -1..1 banks it.
void topSubmarine(cairo_t* cr, double w, double h, double lean)
{
    // Moving to the centre first makes the turn and the narrowing act about the middle of the
    // cell. Full lean turns the boat by 0.3 radians, about 17 degrees, clockwise for positive
    // values, and narrows it to 0.82. Nothing restores the coordinates afterwards.
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, lean * 0.3);
    cairo_scale(cr, 1 - std::abs(lean) * 0.18, 1);
    // shadow glow
    glow(cr, 0, 4, w * 0.5, hex(0x002040), 0.3);
    // hull: a saturated yellow, deep amber at the flanks, with a narrow
    // bright band and a white glint so it reads glossy under the water
    const double hullW = h * 0.42 * 0.34, hullH = h * 0.42;
    // Built twice, as the fill uses up the path before the outline needs it. The 0.34 is the same
    // ratio that gives hullW, on which the gradient's ends rest, so the two have to change
    // together.
    auto hullPath = [&] {
        cairo_save(cr);
        cairo_scale(cr, 0.34, 1);
        cairo_arc(cr, 0, 0, hullH, 0, 2 * pi);
        cairo_restore(cr);
    };
    // Slides the bright band across the hull as it banks, by up to 4 either way; past its ends the
    // gradient goes on with its end colours.
    double shift = lean * 4;
    cairo_pattern_t* g = cairo_pattern_create_linear(-hullW + shift, 0, hullW + shift, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.78, 0.45, 0.0);
    cairo_pattern_add_color_stop_rgb(g, 0.12, 1.0, 0.80, 0.0);
    cairo_pattern_add_color_stop_rgb(g, 0.3, 1.0, 0.90, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 0.45, 1.0, 0.97, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 1.0, 0.90, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 0.88, 1.0, 0.74, 0.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.70, 0.40, 0.0);
    hullPath();
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    hullPath();
    cairo_set_line_width(cr, 1);
    set(cr, hex(0x5a2e00), 0.55);
    cairo_stroke(cr);
    // side fins
    auto fins = [&] {
        for (double s : {-1.0, 1.0}) {
            cairo_move_to(cr, s * 8, 8);
            // Banking moves the fin tips against each other: at lean 1 the right tip lies at 15
            // and the left one at 21, at lean 0 both at 18.
            cairo_line_to(cr, s * 25, 18 - lean * s * 3);
            cairo_line_to(cr, s * 22, 24);
            cairo_line_to(cr, s * 8, 20);
            cairo_close_path(cr);
        }
        // tail fins and propeller
        cairo_move_to(cr, -10, h * 0.36);
        cairo_line_to(cr, 10, h * 0.36);
        cairo_line_to(cr, 0, h * 0.45);
        cairo_close_path(cr);
    };
    fins();
    g = cairo_pattern_create_linear(0, 8, 0, h * 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.76, 0.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.80, 0.46, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    fins();
    cairo_set_line_width(cr, 0.8);
    set(cr, hex(0x5a2e00), 0.5);
    cairo_stroke(cr);
    // tower with a window
    roundedRect(cr, -6, -10, 12, 18, 5);
    g = cairo_pattern_create_linear(-6 + shift, 0, 6 + shift, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.66, 0.0);
    cairo_pattern_add_color_stop_rgb(g, 0.4, 1.0, 0.95, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.95, 0.66, 0.0);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 0.8);
    set(cr, hex(0x5a2e00), 0.4);
    cairo_stroke(cr);
    // a white glint down the left flank
    cairo_save(cr);
    cairo_translate(cr, -hullW * 0.5 + shift * 0.5, 2);
    // Stretches a unit disc into a sliver 3 wide and 1.4 hullH long. The gradient is set under
    // this scale and stretches with it, so it fades out exactly at the sliver's edge.
    cairo_scale(cr, 1.5, hullH * 0.7);
    cairo_pattern_t* glint = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(glint, 0, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(glint, 0.6, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(glint, 1, 1, 1, 1, 0);
    cairo_set_source(cr, glint);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(glint);
    cairo_restore(cr);
    cairo_arc(cr, 0, -18, 5, 0, 2 * pi);
    cairo_pattern_t* glass = cairo_pattern_create_radial(-1.5, -20, 0.5, 0, -18, 5);
    cairo_pattern_add_color_stop_rgb(glass, 0, 0.9, 1, 1);
    cairo_pattern_add_color_stop_rgb(glass, 1, 0.1, 0.4, 0.7);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
    // torpedo tube at the nose
    cairo_arc(cr, 0, -h * 0.38, 3, 0, 2 * pi);
    set(cr, hex(0x5a3a00), 1);
    cairo_fill(cr);
}

// Frame 0 leans fully left (-1), frame 9 is level and frame 18 leans fully right (1). The frame
// count is ignored, so the lean stays within -1..1 for a sheet of 19 frames; another count needs
// another formula.
void submarineFrame(cairo_t* cr, int f, int, double w, double h)
{
    topSubmarine(cr, w, h, (f - 9) / 9.0);
}

// Centred on the origin with the nose up. The fins stick out beyond len and width: with 22 and 6
// the shape runs from -11 to 13 and is 12 wide at the tail.
void torpedoShape(cairo_t* cr, double len, double width, Rgb body, Rgb tip)
{
    roundedRect(cr, -width / 2, -len / 2, width, len, width / 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(-width / 2, 0, width / 2, 0);
    Rgb light = mix(body, hex(0xffffff), 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0, body.r * 0.5, body.g * 0.5, body.b * 0.5);
    cairo_pattern_add_color_stop_rgb(g, 0.4, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, body.r * 0.5, body.g * 0.5, body.b * 0.5);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // From pi to 2 pi is the upper half circle, as y grows downwards. Its radius equals the corner
    // radius of the body, so the tip covers the rounded nose exactly.
    cairo_arc(cr, 0, -len / 2 + width / 2, width / 2, pi, 2 * pi);
    set(cr, tip, 1);
    cairo_fill(cr);
    set(cr, scale(body, 0.5), 1);
    cairo_move_to(cr, -width / 2, len / 2 - 2);
    cairo_line_to(cr, -width, len / 2 + 2);
    cairo_line_to(cr, width, len / 2 + 2);
    cairo_line_to(cr, width / 2, len / 2 - 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void torpedoFrame(cairo_t* cr, int f, int n, double w, double h)
{
    cairo_translate(cr, w / 2, h / 2 - 2);
    // One full sine over the sheet, moved into 0..1, so the frame after the last would equal the
    // first and the flicker loops. With four frames the exhaust radius goes 8.5, 10, 8.5, 7.
    double flick = 0.5 + 0.5 * std::sin(2 * pi * f / n);
    glow(cr, 0, 12, 7 + 3 * flick, hex(0xc0f4ff), 0.6);
    torpedoShape(cr, 22, 6, hex(0xb8c4d0), hex(0xff5030));
}

void heavyTorpedoFrame(cairo_t* cr, int f, int n, double w, double h)
{
    cairo_translate(cr, w / 2, h / 2 - 3);
    double flick = 0.5 + 0.5 * std::sin(2 * pi * f / n);
    glow(cr, 0, 16, 10 + 4 * flick, hex(0xffa040), 0.7);
    glow(cr, 0, 0, 14, hex(0xff8020), 0.25);
    torpedoShape(cr, 30, 10, hex(0xff8a20), hex(0xffe060));
}

void sharkFrame(cairo_t* cr, int f, int n, double w, double h)
{
    // The tail swings up to 0.35 radians either way, once per sheet. It is drawn before the body,
    // which then covers the joint at y = 12.
    double wag = std::sin(2 * pi * f / n) * 0.35;
    cairo_translate(cr, w / 2, h / 2);
    Rgb grey = hex(0x7a8ea0), belly = hex(0xdfe8f0);
    // tail (bottom), wagging
    cairo_save(cr);
    cairo_translate(cr, 0, 12);
    cairo_rotate(cr, wag);
    set(cr, grey, 1);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, -9, 12);
    cairo_line_to(cr, 0, 7);
    cairo_line_to(cr, 8, 12);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    // body nose up
    cairo_save(cr);
    // The body turns against the tail by three tenths of its angle, at most about 0.1 radians.
    cairo_rotate(cr, -wag * 0.3);
    cairo_move_to(cr, 0, -22);
    cairo_curve_to(cr, 9, -14, 8, 8, 0, 14);
    cairo_curve_to(cr, -8, 8, -9, -14, 0, -22);
    cairo_pattern_t* g = cairo_pattern_create_linear(-9, 0, 9, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, grey.r * 0.6, grey.g * 0.6, grey.b * 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0.5, belly.r, belly.g, belly.b);
    cairo_pattern_add_color_stop_rgb(g, 1, grey.r * 0.6, grey.g * 0.6, grey.b * 0.6);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    set(cr, grey, 1);
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, s * 6, -4);
        cairo_line_to(cr, s * 17, 4);
        cairo_line_to(cr, s * 6, 3);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    set(cr, hex(0x101010), 1);
    cairo_arc(cr, -3.5, -14, 1.3, 0, 2 * pi);
    // cairo links this arc to the first eye by a line along y = -14. Filled, that line has no area
    // and does not show; stroked, it would.
    cairo_arc(cr, 3.5, -14, 1.3, 0, 2 * pi);
    cairo_fill(cr);
    cairo_restore(cr);
}

void spikeShotFrame(cairo_t* cr, int f, int n, double w, double h)
{
    cairo_translate(cr, w / 2, h / 2);
    // The sheet covers a quarter turn, so six frames would step by 15 degrees. The highlight on
    // the ball is placed after the rotation and turns with it.
    cairo_rotate(cr, 2 * pi * f / n / 4);
    glow(cr, 0, 0, 21, hex(0xc070ff), 0.4);
    set(cr, hex(0x5a1a8a), 1);
    starPath(cr, 0, 0, 19, 8, 10, 0);
    cairo_fill(cr);
    cairo_arc(cr, 0, 0, 9, 0, 2 * pi);
    cairo_pattern_t* g = cairo_pattern_create_radial(-3, -3, 1, 0, 0, 9);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.8, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.55, 0.2, 0.8);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void bigSubmarineFrame(cairo_t* cr, int f, int n, double w, double h)
{
    // Needs at least two frames, since a single one would divide by zero.
    double t = static_cast<double>(f) / (n - 1); // 0 deep under water .. 1 surfaced
    cairo_save(cr);
    // At t = 0 the boat sits 30 lower with its nose tilted up, and both offsets reach 0 at t = 1.
    // The scale makes the hull 0.8 of the cell's width.
    cairo_translate(cr, w / 2, h / 2 + (1 - t) * 30);
    cairo_rotate(cr, -0.12 * (1 - t));
    cairo_scale(cr, w * 0.4, w * 0.4);
    sideSubmarine(cr, 1 - t);
    cairo_restore(cr);
    // water tint fading as it surfaces
    if (t < 1) {
        // ATOP colours just the pixels already drawn, so the rectangle tints the boat and leaves
        // the empty part of the cell transparent. The operator is set back below because no saved
        // state covers it.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_rectangle(cr, 0, 0, w, h);
        set(cr, hex(0x1a6a9a), 0.55 * (1 - t));
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

void surfaceFrame(cairo_t* cr, int f, int n, double w, double h)
{
    // The water line across the hull of the surfaced submarine (frame 10 of
    // the large animation), with foam sliding along it.
    double phase = 2 * pi * f / n;
    // At the scale of the large submarine this is 0.15 units below its centre, just under the
    // portholes, which end at 0.12.
    double line = h / 2 + w * 0.06;
    cairo_move_to(cr, w * 0.08, line);
    for (double x = w * 0.08; x <= w * 0.92; x += 3)
        cairo_line_to(cr, x, line + 3 * std::sin(x / 11 + phase));
    cairo_line_to(cr, w * 0.92, line + 14);
    cairo_line_to(cr, w * 0.08, line + 14);
    cairo_close_path(cr);
    verticalFill(cr, line - 3, line + 14, hex(0x6fd8f0), hex(0x2a8ab0), 0.75);
    // The fixed seed gives each frame the same foam, so the blobs slide instead of jumping about.
    // Adding or reordering draws in the loop would rearrange them all.
    Dice d(7);
    for (int k = 0; k < 30; ++k) {
        // Moves the blob 4 to the right per frame and wraps it within the middle 0.8 of the width:
        // with w = 200, a blob at 150 lands at 166 - 160 = 6 in frame 4. The line below uses the
        // same sine as the water's edge, so foam rides the waves.
        double x = w * 0.1 + std::fmod(d.uniform() * w * 0.8 + f * 4, w * 0.8);
        double y = line + 3 * std::sin(x / 11 + phase) + d.range(-2, 3);
        glow(cr, x, y, d.range(3, 7), hex(0xffffff), 0.8);
    }
}

} // namespace

// The counts 11 and 8 have to agree with the frame counts of the two sheets for the picture to
// match them. Frame 10 of 11 gives t = 1, so there is no tilt, bubble or tint, and whatever lies
// behind is not coloured. The water goes on second to cover the lower hull.
void surfacedSubmarine(cairo_t* cr, double w, double h)
{
    bigSubmarineFrame(cr, 10, 11, w, h);
    surfaceFrame(cr, 4, 8, w, h);
}

void addVessels(PictureBook& book)
{
    book.addFrames("submarine.jpg", submarineFrame);
    book.addFrames("torpedo.jpg", torpedoFrame);
    book.addFrames("heavy_torpedo.jpg", heavyTorpedoFrame);
    book.addFrames("sharkshot.jpg", sharkFrame);
    book.addFrames("spikeshot.jpg", spikeShotFrame);
    book.addFrames("submarine_anim.jpg", bigSubmarineFrame);
    book.addFrames("submarine_surface.jpg", surfaceFrame);
}

Image drawIcon()
{
    Image img(256, 256);
    Context cr(img);
    roundedRect(cr, 8, 8, 240, 240, 48);
    verticalFill(cr, 8, 248, hex(0x3ac0e8), hex(0x06306a));
    roundedRect(cr, 8, 8, 240, 240, 48);
    // Everything after this is cut to the rounded square, including the submarine's trailing
    // bubbles, which would otherwise run past the left edge.
    cairo_clip(cr);
    for (int k = 0; k < 5; ++k)
        bubble(cr, 40 + k * 44, 200 - (k % 2) * 30 - k * 10, 10 + k * 2, 10 + k * 2, 0.9);
    cairo_save(cr);
    cairo_translate(cr, 132, 130);
    cairo_rotate(cr, -0.12);
    cairo_scale(cr, 96, 96);
    sideSubmarine(cr, 0.8);
    cairo_restore(cr);
    return img;
}

} // namespace brinzel::content
