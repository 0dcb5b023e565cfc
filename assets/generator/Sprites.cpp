// The small animated pictures of play: bubbles, bones, scales, sparkles,
// explosions, trails, power-up icons, pickups, seashells and score digits.
#include "DisplayFont.h"
#include "Paint.h"
#include "PictureBook.h"

#include <cmath>
#include <string>

namespace brinzel::content
{

using namespace paint;

namespace
{

// The outline wobbles through one full sine over the n frames, so the last frame leads back into
// the first. Width and height move in opposite directions: at a quarter of the cycle rx is 5%
// larger and ry 5% smaller.
void bubbleFrame(cairo_t* cr, int f, int n, double w, double h)
{
    double t = 2 * pi * f / n;
    double rx = w * 0.42 * (1 + 0.05 * std::sin(t)), ry = h * 0.42 * (1 - 0.05 * std::sin(t));
    glow(cr, w / 2, h / 2, w * 0.5, hex(0x90e8ff), 0.18);
    bubble(cr, w / 2, h / 2, rx, ry, 1.0);
}

void boneFrame(cairo_t* cr, int f, int n, double w, double h)
{
    // Moves the origin to the centre first, so that the rotation turns the skeleton about its
    // middle, one full turn in n frames. The shape below is in fixed units around 0, 0 and does
    // not grow with w and h.
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, 2 * pi * f / n);
    Rgb bone = hex(0xf4ecd8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // a small fish skeleton: spine, ribs, skull
    set(cr, scale(bone, 0.5), 0.6);
    // A dark, wider stroke under the bright one: 3.4 against 2.2 leaves an edge of 0.6 on each
    // side of the spine.
    cairo_set_line_width(cr, 3.4);
    cairo_move_to(cr, -8, 0);
    cairo_line_to(cr, 7, 0);
    cairo_stroke(cr);
    set(cr, bone, 1);
    cairo_set_line_width(cr, 2.2);
    cairo_move_to(cr, -8, 0);
    cairo_line_to(cr, 7, 0);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.4);
    // Slightly slanted ribs at x = -4, -1, 2 and 5. The middle two reach 4.5 from the spine and
    // the outer two 3.5, which rounds the body. They gather in one path and are stroked together.
    for (int k = 0; k < 4; ++k) {
        double x = -4 + k * 3;
        cairo_move_to(cr, x, -5 + std::abs(k - 1.5));
        cairo_line_to(cr, x + 1, 5 - std::abs(k - 1.5));
    }
    cairo_stroke(cr);
    cairo_move_to(cr, 7, 0);
    cairo_line_to(cr, 11, -4);
    cairo_line_to(cr, 11, 4);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The tail is two separate strokes from the end of the spine, hence the second move back to
    // the same point.
    cairo_move_to(cr, -8, 0);
    cairo_line_to(cr, -11, -4);
    cairo_move_to(cr, -8, 0);
    cairo_line_to(cr, -11, 4);
    cairo_stroke(cr);
}

void powerupSparkleFrame(cairo_t* cr, int f, int n, double w, double h)
{
    double t = static_cast<double>(f) / n;
    // Adds light to what is already drawn, so crossing rays and glow get brighter instead of
    // covering each other.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    glow(cr, w / 2, h / 2, w * 0.32, hex(0xfff0a0), 0.25 + 0.1 * std::sin(t * 2 * pi));
    // rays turning slowly
    for (int k = 0; k < 8; ++k) {
        // The rays turn by just a quarter circle in a cycle. Long and short rays alternate every
        // 45 degrees, so the figure repeats after 90 degrees and the loop has no jump.
        double a = k * pi / 4 + t * pi / 2;
        double len = w * (k % 2 ? 0.3 : 0.46);
        // Each ray draws along its own x axis from the centre. Without the save and restore, the
        // moves and turns of earlier rays would pile up.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, a);
        // Runs from the centre to the tip and fades to nothing there. It is made anew for each ray
        // because the length differs.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, len, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 0.85, 0);
        cairo_set_source(cr, g);
        cairo_move_to(cr, 0, -2.5);
        cairo_line_to(cr, len, 0);
        cairo_line_to(cr, 0, 2.5);
        cairo_close_path(cr);
        cairo_fill(cr);
        // Drops our own reference; the context holds another for as long as the pattern is its
        // source.
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    }
    // twinkles orbiting
    for (int k = 0; k < 4; ++k) {
        double a = t * 2 * pi + k * pi / 2;
        double r = w * 0.3;
        // Runs from 0 to 1 twice per orbit, with k shifting the phase so that the four twinkles do
        // not flash together. It drives both the opacity and the size, from 2 to 8.
        double s = 0.5 + 0.5 * std::sin(t * 4 * pi + k);
        double x = w / 2 + std::cos(a) * r, y = h / 2 + std::sin(a) * r;
        set(cr, hex(0xffffff), 0.8 * s);
        starPath(cr, x, y, 6 * s + 2, 1.2, 4, a);
        cairo_fill(cr);
    }
}

// Power-up icons: a glowing token with a symbol, gently pulsing.
void token(cairo_t* cr, int f, int n, double w, double h, Rgb c)
{
    // Goes from 0 to 1 and back once per cycle, which moves the strength of the glow between 0.1
    // and 0.6.
    double pulse = 0.5 + 0.5 * std::sin(2 * pi * f / n);
    glow(cr, w / 2, h / 2, w * 0.5, c, 0.35 + 0.25 * pulse);
    cairo_arc(cr, w / 2, h / 2, w * 0.36, 0, 2 * pi);
    // The inner circle sits up and to the left of the middle, so the disc looks like a ball lit
    // from there.
    cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.4, h * 0.35, 1, w / 2, h / 2, w * 0.36);
    Rgb light = mix(c, hex(0xffffff), 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.55, c.g * 0.55, c.b * 0.55);
    cairo_set_source(cr, g);
    // Keeps the circle as the current path, which the white rim below strokes.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 1.5);
    set(cr, hex(0xffffff), 0.8);
    cairo_stroke(cr);
    // moving glint
    double a = 2 * pi * f / n;
    set(cr, hex(0xffffff), 0.5);
    // Circles once per cycle at 0.25 of the width, inside the disc's radius of 0.36.
    cairo_arc(cr, w / 2 + std::cos(a) * w * 0.25, h / 2 + std::sin(a) * h * 0.25, 2, 0, 2 * pi);
    cairo_fill(cr);
}

void heavyIcon(cairo_t* cr, int f, int n, double w, double h)
{
    // The token goes first, since its disc would cover the symbol. The symbol has fixed offsets
    // from the centre and does not scale with w and h; the same holds for the other icons.
    token(cr, f, n, w, h, hex(0xff7a20));
    set(cr, hex(0x3a1400), 0.9);
    roundedRect(cr, w / 2 - 4, h / 2 - 10, 8, 18, 4);
    cairo_fill(cr);
    // A tail fin whose tip reaches up to 4 below the centre, into the body that ends at 8, so the
    // two shapes join.
    cairo_move_to(cr, w / 2 - 6, h / 2 + 9);
    cairo_line_to(cr, w / 2 + 6, h / 2 + 9);
    cairo_line_to(cr, w / 2, h / 2 + 4);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void slowIcon(cairo_t* cr, int f, int n, double w, double h)
{
    token(cr, f, n, w, h, hex(0x40d0ff));
    set(cr, hex(0x00243a), 0.9);
    // The token leaves its thinner rim width set, so the clock face and hands need their own.
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, w / 2, h / 2, 8, 0, 2 * pi);
    cairo_stroke(cr);
    cairo_move_to(cr, w / 2, h / 2);
    cairo_line_to(cr, w / 2, h / 2 - 6);
    cairo_move_to(cr, w / 2, h / 2);
    cairo_line_to(cr, w / 2 + 4, h / 2 + 2);
    cairo_stroke(cr);
}

void spikeIcon(cairo_t* cr, int f, int n, double w, double h)
{
    token(cr, f, n, w, h, hex(0xb060ff));
    set(cr, hex(0x200040), 0.9);
    // Turns by one eighth of a circle per cycle, the distance between two of its eight points, so
    // the star looks the same when the loop starts over.
    starPath(cr, w / 2, h / 2, 10, 4, 8, 2 * pi * f / n / 8);
    cairo_fill(cr);
}

void sharkIcon(cairo_t* cr, int f, int n, double w, double h)
{
    token(cr, f, n, w, h, hex(0x60e070));
    set(cr, hex(0x0a2a10), 0.9);
    // A fin with a straight front edge, a curved back edge and a flat base at 6 below the centre.
    cairo_move_to(cr, w / 2 - 9, h / 2 + 6);
    cairo_line_to(cr, w / 2 + 1, h / 2 - 10);
    cairo_curve_to(cr, w / 2 + 3, h / 2 - 2, w / 2 + 6, h / 2 + 3, w / 2 + 10, h / 2 + 6);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void depthChargeFrame(cairo_t* cr, int f, int n, double w, double h)
{
    double cx = w / 2, cy = h / 2 + 1;
    // spikes, light enough to read against deep water
    set(cr, hex(0x6a727c), 1);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 8; ++k) {
        double a = k * pi / 4;
        // The spikes begin at radius 10, inside the body of radius 12 that is drawn over them, so
        // no gap can show at their foot.
        cairo_move_to(cr, cx + std::cos(a) * 10, cy + std::sin(a) * 10);
        cairo_line_to(cr, cx + std::cos(a) * 17, cy + std::sin(a) * 17);
    }
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 12, 0, 2 * pi);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 4, cy - 4, 1, cx, cy, 12);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.6, 0.62, 0.66);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.13, 0.15);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, hex(0xb8c4d0), 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // a red lamp that blinks
    bool lit = (f * 4 / n) % 2 == 0;
    // The integer division cuts the cycle into four parts, and the lamp is lit in the first and
    // third. With n = 8, frames 0, 1, 4 and 5 are lit. The glow comes before the lamp so that it
    // lies behind it.
    if (lit) glow(cr, cx, cy - 3, 12, hex(0xff3020), 0.8);
    cairo_arc(cr, cx, cy - 3, 3, 0, 2 * pi);
    set(cr, lit ? hex(0xffd0c0) : hex(0x601010), 1);
    cairo_fill(cr);
}

void vortexFrame(cairo_t* cr, int f, int n, double w, double h)
{
    // One full turn per cycle, so the frames loop.
    double turn = 2 * pi * f / n;
    cairo_translate(cr, w / 2, h / 2);
    glow(cr, 0, 0, w * 0.5, hex(0x2060c0), 0.35);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int arm = 0; arm < 5; ++arm) {
        double base = turn + arm * 2 * pi / 5;
        // Each arm is a row of 40 dots. As t grows, they move outward, curl by up to about 3.2
        // radians, shrink from 4.5 towards 1 and fade, so the arm thins out at its end.
        for (int k = 0; k < 40; ++k) {
            double t = k / 40.0;
            double r = 6 + t * w * 0.44;
            double a = base + t * 3.2;
            double x = std::cos(a) * r, y = std::sin(a) * r * 0.9;
            set(cr, mix(hex(0xe0ffff), hex(0x2a70d0), t), (1 - t) * 0.7);
            cairo_arc(cr, x, y, 3.5 * (1 - t) + 1, 0, 2 * pi);
            cairo_fill(cr);
        }
    }
    // Drawn last, to darken the middle over the inner ends of the arms.
    glow(cr, 0, 0, 20, hex(0x001030), 0.9);
}

// Draws all the shells from one shape, with c for the colour. A higher grade adds to the halo
// (0.15 at grade 0, 0.35 at grade 4), brings a glint from grade 1 and a pearl from grade 2. The
// shell rocks by 0.15 radians, about 9 degrees, to either side.
void shellFrame(cairo_t* cr, int f, int n, double w, double h, Rgb c, int grade)
{
    double rock = std::sin(2 * pi * f / n) * 0.15;
    cairo_translate(cr, w / 2, h / 2 + 2);
    cairo_rotate(cr, rock);
    glow(cr, 0, 0, w * 0.55, mix(c, hex(0xffffff), 0.5), 0.15 + 0.05 * grade);
    double rx = w * 0.4, ry = h * 0.38;
    // a scallop: fan with ribs and a hinge
    cairo_move_to(cr, 0, ry * 0.9);
    // Two mirrored curves, from the hinge up the left side to the top and down the right side, so
    // any change to one needs the same change in the other.
    cairo_curve_to(cr, -rx * 1.3, ry * 0.2, -rx * 0.9, -ry * 1.1, 0, -ry);
    cairo_curve_to(cr, rx * 0.9, -ry * 1.1, rx * 1.3, ry * 0.2, 0, ry * 0.9);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, -ry * 0.4, 1, 0, 0, rx * 1.2);
    Rgb light = mix(c, hex(0xffffff), 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.6, c.g * 0.6, c.b * 0.6);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, scale(c, 0.35), 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Seven ribs fan out from one point near the hinge. Each step away from the middle ends 2.5
    // lower, which follows the rounded rim.
    for (int k = -3; k <= 3; ++k) {
        cairo_move_to(cr, 0, ry * 0.85);
        cairo_line_to(cr, k * rx * 0.28, -ry * 0.85 + std::abs(k) * 2.5);
    }
    set(cr, scale(c, 0.45), 0.55);
    cairo_stroke(cr);
    roundedRect(cr, -6, ry * 0.65, 12, 6, 2);
    set(cr, scale(c, 0.7), 1);
    cairo_fill(cr);
    // finer shells get a pearl and a glint that travels
    if (grade >= 2) {
        cairo_arc(cr, 0, ry * 0.25, 3 + grade * 0.5, 0, 2 * pi);
        set(cr, hex(0xfff8ff), 0.95);
        cairo_fill(cr);
    }
    double g2 = static_cast<double>(f) / n;
    if (grade >= 1) {
        set(cr, hex(0xffffff), 0.9 * std::max(0.0, std::sin(g2 * 2 * pi)));
        starPath(cr, -rx * 0.5 + g2 * rx, -ry * 0.5, 4 + grade, 1, 4, 0);
        cairo_fill(cr);
    }
}

void digit(cairo_t* cr, const std::string& text, double w, double h, double size, Rgb fill,
           Rgb edge)
{
    // Font and size have to be set before the text is measured, as the extents depend on both.
    DisplayFont::use(cr);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // foot at the bottom centre
    double x = (w - e.width) / 2 - e.x_bearing, y = h - 2 - (e.height + e.y_bearing);
    // The extents describe the ink, not the advance, so the bearings are taken off to place the
    // visible shape: its left and right margins are equal and its lowest point lies 2 above the
    // bottom edge. For ink that ends on the baseline, height and y_bearing cancel out and y is h -
    // 2.
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Scales with the font: size 58 gives a line of about 8. Half of it falls inside the glyph,
    // and the fill that follows covers that half, which leaves the outer half as the edge.
    cairo_set_line_width(cr, size * 0.14);
    set(cr, edge, 1);
    cairo_stroke_preserve(cr);
    // Spans the ink from its top to the baseline, light to full colour.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y + e.y_bearing, 0, y);
    Rgb light = mix(fill, hex(0xffffff), 0.65);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, fill.r, fill.g, fill.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void explosionFrame(cairo_t* cr, int f, int n, double w, double h)
{
    double t = static_cast<double>(f) / n;
    double cx = w / 2, cy = h / 2;
    double fade = 1 - t;
    // The same seed in every frame gives each puff and bubble the same angle and speed throughout,
    // so t alone moves them. Adding or reordering draws from d changes all the particles after
    // that point.
    Dice d(42);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // a fireball turning into a cloud of bubbles
    glow(cr, cx, cy, (20 + 50 * t) * (1 + 0.2 * t), mix(hex(0xfff0a0), hex(0xff5010), t),
         fade * 0.9);
    for (int k = 0; k < 14; ++k) {
        double a = d.uniform() * 2 * pi, sp = d.range(0.4, 1.0);
        // Puffs start 8 from the centre and drift outward at their own speed. The spread is 1.3
        // times wider than it is high, and t * 10 lets the cloud rise.
        double r = 8 + t * 55 * sp;
        double x = cx + std::cos(a) * r * 1.3, y = cy + std::sin(a) * r - t * 10;
        Rgb c = mix(hex(0xffe080), hex(0x803020), t);
        glow(cr, x, y, (10 + 14 * sp) * (0.6 + t), c, fade * 0.7);
    }
    for (int k = 0; k < 10; ++k) {
        double a = d.uniform() * 2 * pi, r = t * d.range(30, 60);
        double br = d.range(2, 5) * (0.5 + t);
        // The bubbles stay hidden for the first fifth of the sequence, while the fireball is at
        // its brightest.
        if (t > 0.2)
            bubble(cr, cx + std::cos(a) * r * 1.2, cy + std::sin(a) * r - t * 20, br, br, fade);
    }
    // A white flash tied to the frame number and not to t: opacity 0.9, 0.6, 0.3 at radius 14, 22,
    // 30, however many frames the picture has.
    if (f < 3) {
        set(cr, hex(0xffffff), 0.9 - f * 0.3);
        cairo_arc(cr, cx, cy, 14 + f * 8, 0, 2 * pi);
        cairo_fill(cr);
    }
}

void spikeExplosionFrame(cairo_t* cr, int f, int n, double w, double h)
{
    double t = static_cast<double>(f) / n;
    cairo_translate(cr, w / 2, h / 2);
    // Everything here follows this radius, which grows from 15 towards 75 while the opacity falls.
    // The ring at 0.8 of it cuts across the spikes, whose inner corners lie at 0.35.
    double r = 15 + t * 60;
    glow(cr, 0, 0, r * 1.1, hex(0xd080ff), (1 - t) * 0.6);
    set(cr, mix(hex(0xffffff), hex(0xa040ff), t), (1 - t) * 0.9);
    starPath(cr, 0, 0, r, r * 0.35, 12, t * 0.6);
    cairo_fill(cr);
    set(cr, hex(0xffffff), (1 - t) * 0.7);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, 0, 0, r * 0.8, 0, 2 * pi);
    cairo_stroke(cr);
}

// Takes no notice of the frame number, so all its frames are alike.
void sparkleFrame(cairo_t* cr, int, int, double w, double h)
{
    glow(cr, w / 2, h / 2, w / 2, hex(0xffffff), 0.6);
    set(cr, hex(0xffffff), 1);
    starPath(cr, w / 2, h / 2, w * 0.48, w * 0.06, 4, 0);
    cairo_fill(cr);
}

void scaleFrame(cairo_t* cr, int f, int n, double w, double h)
{
    double t = 2 * pi * f / n;
    double flip = std::cos(t);
    cairo_translate(cr, w / 2, h / 2);
    // Squeezes the disc sideways by the cosine to look like a spinning flake. The lower limit of
    // 0.12 keeps a thin edge visible and avoids a scale of 0, which cairo rejects as an invalid
    // matrix.
    cairo_scale(cr, std::max(0.12, std::abs(flip)), 1);
    cairo_arc(cr, 0, 0, w * 0.38, 0, 2 * pi);
    // The sixth power keeps the flash short: 1 when face on, about 0.02 at 60 degrees. The back,
    // where flip is negative, gets none.
    double shine = std::pow(std::max(0.0, flip), 6);
    Rgb c = mix(hex(0x6fc0a0), hex(0xffffff), shine * 0.8);
    cairo_pattern_t* g = cairo_pattern_create_linear(-w / 2, -h / 2, w / 2, h / 2);
    cairo_pattern_add_color_stop_rgb(g, 0, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.5, c.g * 0.6, c.b * 0.7);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void trailFrame(cairo_t* cr, int f, int n, double w, double h)
{
    double t = static_cast<double>(f) / n;
    // Reseeded with the same value in each frame, so the bubbles keep their relative places while
    // t stretches the trail.
    Dice d(99);
    // hangs from the top centre: bubbles spreading and fading downwards
    glow(cr, w / 2, 10, 12 * (1 - t) + 4, hex(0xe0ffff), 0.5 * (1 - t));
    for (int k = 0; k < 30; ++k) {
        // The trail fills the top quarter of the picture at first and grows towards the full
        // height. The further down a bubble sits, the wider it may stray from the middle.
        double y = d.uniform() * h * (0.25 + 0.75 * t);
        double spread = (y / h) * 22 + t * 12;
        double x = w / 2 + d.range(-1, 1) * spread;
        double r = d.range(2.5, 6) * (0.8 + t * 0.6);
        // Fades with time and with depth. The factor 1.6 holds the bubbles at the top fully opaque
        // for the first 3/8 of the sequence, and min caps the values above 1.
        double a = std::min(1.0, 1.6 * (1 - t) * (1 - y / h * 0.6));
        bubble(cr, x, y, r, r, a);
    }
}

} // namespace

// Ties each picture name to the function that draws one frame of it. All of them take the context,
// the frame number, the frame count and the size; lambdas adapt the drawers that need more, such
// as a colour or a grade.
void addSprites(PictureBook& book)
{
    book.addFrames("bubble.jpg", bubbleFrame);
    book.addFrames("bone.jpg", boneFrame);
    book.addFrames("powerup_sparkle.jpg", powerupSparkleFrame);
    book.addFrames("cursor_heavy_torpedo.jpg", heavyIcon);
    book.addFrames("cursor_slowdown.jpg", slowIcon);
    book.addFrames("cursor_spikeshot.jpg", spikeIcon);
    book.addFrames("cursor_sharkshot.jpg", sharkIcon);
    book.addFrames("depthcharge.jpg", depthChargeFrame);
    book.addFrames("vortex.jpg", vortexFrame);
    struct Shell {
        const char* name;
        std::uint32_t colour;
        int grade;
    };
    // grades 0 to 4 in the game's load order, finer with each grade
    for (Shell s : {Shell{"seashell_4.jpg", 0xd8b890, 0}, Shell{"seashell_3.jpg", 0xf0a070, 1},
                    Shell{"seashell_2.jpg", 0xff8aa8, 2}, Shell{"seashell_1.jpg", 0xb8a0ff, 3},
                    Shell{"seashell_5.jpg", 0xffe060, 4}})
        book.addFrames(s.name, [s](cairo_t* cr, int f, int n, double w, double h) {
            shellFrame(cr, f, n, w, h, hex(s.colour), s.grade);
        });
    // The frame number is the digit shown, so frame 7 draws a 7.
    book.addFrames("popfont.jpg", [](cairo_t* cr, int f, int, double w, double h) {
        digit(cr, std::to_string(f), w, h, 58, hex(0xffc020), hex(0x4a1a00));
    });
    book.addFrames("popfont_small.jpg", [](cairo_t* cr, int f, int, double w, double h) {
        // Frames 0 to 9 are the digits, and frame 10 is the multiplication sign, written as an x.
        digit(cr, f < 10 ? std::to_string(f) : std::string("x"), w, h, 29, hex(0xfff0a0),
              hex(0x3a2000));
    });
    book.addFrames("explosion.jpg", explosionFrame);
    book.addFrames("spike_explosion.jpg", spikeExplosionFrame);
    book.addFrames("sparkle.jpg", sparkleFrame);
    book.addFrames("scale.jpg", scaleFrame);
    book.addFrames("torpedo_trail.jpg", trailFrame);
}

} // namespace brinzel::content
