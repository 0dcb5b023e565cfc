/*
 * Draws shapes through cairo and computes textures pixel by pixel. Some cairo helpers only leave a
 * path for the caller to fill or stroke, as roundedRect and starPath do, while others paint and
 * use the path up. The noise and caustic functions keep no state and depend on their arguments
 * alone, so they suit the callback given to shade. That function stores the callback's colours as
 * premultiplied pixels, and grain can then disturb the stored values with numbers from Dice. Both
 * write into surface memory and end with markDirty.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace brinzel::content::paint
{

Rgb hex(std::uint32_t v)
{
    // 0xffd860 becomes 1.0, 216/255 = 0.847 and 96/255 = 0.376.
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

// t = 0 gives a and t = 1 gives b; values outside that range extrapolate, since nothing is
// clamped.
Rgb mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb c, double k)
{
    return {c.r * k, c.g * k, c.b * k};
}

void set(cairo_t* cr, Rgb c, double alpha)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Limits the radius to half the shorter side so that corners cannot overlap: a 100 x 20 box
    // asked for 30 gets 10 and becomes a pill.
    r = std::min({r, w / 2, h / 2});
    // Stops cairo from joining an earlier current point to the first arc. The arcs run clockwise
    // on screen, and cairo adds the straight sides between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void glow(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha)
{
    if (radius <= 0) return;
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    // The extra stop makes the light fall quickly near the centre and then trail off.
    cairo_pattern_add_color_stop_rgba(p, 0.35, c.r, c.g, c.b, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, radius, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Needs a path already in place, and clears it by filling. Beyond y0 and y1 the end colours
// continue.
void verticalFill(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void bubble(cairo_t* cr, double x, double y, double rx, double ry, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // From here the ellipse is a unit circle, so positions, radii and line widths are fractions of
    // rx and ry: with both at 50, the 0.06 rim is 3 pixels wide.
    cairo_scale(cr, rx, ry);
    // body: nearly clear in the middle, denser towards the rim
    cairo_pattern_t* body = cairo_pattern_create_radial(-0.15, -0.2, 0.05, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(body, 0, 0.75, 0.95, 1.0, 0.10 * alpha);
    cairo_pattern_add_color_stop_rgba(body, 0.7, 0.45, 0.80, 0.95, 0.22 * alpha);
    cairo_pattern_add_color_stop_rgba(body, 0.92, 0.70, 0.95, 1.0, 0.65 * alpha);
    cairo_pattern_add_color_stop_rgba(body, 1, 0.85, 1.0, 1.0, 0.0);
    cairo_set_source(cr, body);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // thin bright rim
    cairo_set_line_width(cr, 0.06);
    cairo_set_source_rgba(cr, 0.9, 1.0, 1.0, 0.55 * alpha);
    cairo_arc(cr, 0, 0, 0.93, 0, 2 * pi);
    cairo_stroke(cr);
    // a faint rainbow film on the lower right
    cairo_set_line_width(cr, 0.12);
    cairo_set_source_rgba(cr, 1.0, 0.75, 0.95, 0.25 * alpha);
    cairo_arc(cr, 0, 0, 0.82, 0.1 * pi, 0.6 * pi);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 0.7, 1.0, 0.7, 0.18 * alpha);
    cairo_arc(cr, 0, 0, 0.74, 0.15 * pi, 0.55 * pi);
    cairo_stroke(cr);
    // highlights: a window reflection and a small dot
    cairo_save(cr);
    cairo_translate(cr, -0.38, -0.42);
    // The nested save keeps this tilt and squash away from the small dot drawn after it.
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, 0.32, 0.17);
    cairo_pattern_t* hl = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(hl, 0, 1, 1, 1, 0.95 * alpha);
    cairo_pattern_add_color_stop_rgba(hl, 1, 1, 1, 1, 0);
    cairo_set_source(cr, hl);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(hl);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7 * alpha);
    cairo_arc(cr, 0.45, 0.42, 0.07, 0, 2 * pi);
    cairo_fill(cr);
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double x, double y, double outer, double inner, int points, double turn)
{
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2) ? inner : outer;
        // Corners alternate between the two radii at steps of pi / points. Five points give ten
        // corners 36 degrees apart, and the quarter turn back puts the first tip straight up when
        // turn is 0.
        double a = turn + i * pi / points - pi / 2;
        if (i == 0) cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        else cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Each call advances the state, so inserting one draw shifts the numbers that later draws receive.
std::uint32_t Dice::next()
{
    // xorshift32: small, fast and the same everywhere
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

double Dice::uniform()
{
    // Keeps the top 24 bits and divides by 2^24, so the largest result is 16777215/16777216, just
    // under 1.
    return (next() >> 8) / 16777216.0;
}

namespace
{

// Hashes a lattice corner and seed to a repeatable value from 0 to 1, both included. The
// arithmetic is unsigned so that overflow wraps in a defined way.
double lattice(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0;
}

double smooth(double t)
{
    // The slope is zero at 0 and 1, so neighbouring noise cells meet without a crease; 0.25 maps
    // to 0.156.
    return t * t * (3 - 2 * t);
}

int wrap(int v, int period)
{
    if (period <= 0) return v;
    // C++ remainders keep the sign: with period 4, -1 gives -1 here and 3 after the correction. A
    // period of 0 or less turns wrapping off.
    v %= period;
    return v < 0 ? v + period : v;
}

} // namespace

double noise(double x, double y, int period, std::uint32_t seed)
{
    // Rounding down, not towards zero, keeps the fraction in 0 to 1 for negative input: -0.3 lies
    // in cell -1 with fraction 0.7.
    int x0 = static_cast<int>(std::floor(x));
    int y0 = static_cast<int>(std::floor(y));
    double fx = smooth(x - x0), fy = smooth(y - y0);
    // The far corner wraps too, so with period 4 cell 3 blends towards column 0 and the edges
    // match.
    int xa = wrap(x0, period), xb = wrap(x0 + 1, period);
    int ya = wrap(y0, period), yb = wrap(y0 + 1, period);
    double a = lattice(xa, ya, seed), b = lattice(xb, ya, seed);
    double c = lattice(xa, yb, seed), d = lattice(xb, yb, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

double fbm(double x, double y, int period, int octaves, std::uint32_t seed)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // A separate seed per octave keeps the layers from repeating one lattice.
        sum += amp * noise(x, y, period, seed + static_cast<std::uint32_t>(i) * 101u);
        norm += amp;
        amp *= 0.5;
        x *= 2;
        y *= 2;
        // The period doubles along with the coordinates, so each octave still tiles over the
        // original span.
        period *= 2;
    }
    // Dividing by the summed weights, 0.875 for three octaves, keeps the result in 0 to 1. At
    // least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

double caustic(double u, double v, double phase)
{
    // Warped sine lattice with integer frequencies: stays periodic over 1 x 1.
    double x = u * 2 * pi, y = v * 2 * pi;
    double wx = x + 0.9 * std::sin(2 * y + phase) + 0.5 * std::sin(3 * x - y + phase * 2);
    double wy = y + 0.9 * std::sin(2 * x - phase) + 0.5 * std::sin(3 * y + x + phase);
    // The lines lie where the three sines cancel. At a = 0 the brightness clamps to 1, and at a =
    // 1 it has dropped to about 0.05.
    double a = std::abs(std::sin(3 * wx) + std::sin(3 * wy) + std::sin(2 * (wx + wy)));
    double c = std::exp(-a * 3.2);
    return std::clamp(c * 1.3, 0.0, 1.0);
}

double softCaustic(double u, double v, double phase, double softness)
{
    double x = u * 2 * pi, y = v * 2 * pi;
    double wx = x + 0.9 * std::sin(2 * y + phase) + 0.5 * std::sin(3 * x - y + phase * 2);
    double wy = y + 0.9 * std::sin(2 * x - phase) + 0.5 * std::sin(3 * y + x + phase);
    double a = std::abs(std::sin(3 * wx) + std::sin(3 * wy) + std::sin(2 * (wx + wy)));
    // Squaring a flattens the peak and widens the band: at a = 1, softness 1 gives 0.30 and
    // softness 2 gives 0.74. Softness must not be zero.
    return std::exp(-a * a * 1.2 / (softness * softness));
}

void shade(Image& image, const std::function<Pixel(int x, int y)>& fn)
{
    for (int y = 0; y < image.height(); ++y) {
        std::uint32_t* row = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            Pixel p = fn(x, y);
            double a = std::clamp(p.a, 0.0, 1.0);
            auto ch = [a](double v) {
                // Multiplying by alpha before rounding gives cairo's premultiplied form: 0.5 at
                // alpha 0.5 stores 64, and no channel exceeds the stored alpha.
                return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255));
            };
            row[x] = (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | (ch(p.c.r) << 16) |
                     (ch(p.c.g) << 8) | ch(p.c.b);
        }
    }
    image.markDirty();
}

void grain(Image& image, double amount, std::uint32_t seed)
{
    Dice dice(seed);
    for (int y = 0; y < image.height(); ++y) {
        std::uint32_t* row = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            std::uint32_t p = row[x];
            int a = static_cast<int>(p >> 24);
            // One offset serves all three channels, so grain changes brightness and hardly the
            // hue. An amount of 0.02 gives offsets from -3 to 3.
            int d = static_cast<int>(std::lround((dice.uniform() - 0.5) * amount * 255));
            auto ch = [&](int shift) {
                int v = static_cast<int>((p >> shift) & 255) + d;
                // The upper limit is alpha, not 255, because a premultiplied channel may not
                // exceed it; clear pixels therefore stay clear.
                return static_cast<std::uint32_t>(std::clamp(v, 0, a));
            };
            row[x] = (p & 0xFF000000u) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    image.markDirty();
}

} // namespace brinzel::content::paint
