// The eel's ribbon textures. x runs along the body (u, head at 0, towards
// the tail at 1), y across it (v). The game squeezes each 128 x 128 texture
// into one segment of about 32 x 42 pixels with plain bilinear filtering,
// so nothing here is finer than a few texels. The base textures are
// near-white so the segment colour multiplied into them stays true; the
// overlays carry the eyes, mouth, gloss and tail fin and are drawn
// unmodified on top.
#include "EelRibbon.h"
#include "Paint.h"
#include "PictureBook.h"

#include <algorithm>
#include <cmath>

namespace brinzel::content
{

using namespace paint;

namespace
{

constexpr int size = 128;
// a segment on screen, in pixels: the overlay features are drawn in these
constexpr double segmentLength = eelRibbon::segmentLength;
constexpr double ribbonWidth = eelRibbon::width;

constexpr double bodyWidth = 0.40; // half-width of the body, in v
constexpr double tailTip = 0.84;   // a two-segment eel's tail strip stops at 0.875

double smoothstep(double a, double b, double x)
{
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Half-widths along u. The snout is rounded but pointed; the head swells a
// little behind the eyes and eases into the neck at the body's width.
double snout(double u)
{
    double t = std::clamp((u - 0.015) / 0.55, 0.0, 1.0);
    return std::pow(std::sin(pi / 2 * t), 0.8);
}
double headWidth(double u)
{
    return (0.47 + (bodyWidth - 0.47) * smoothstep(0.45, 1.0, u)) * snout(u);
}
double middleWidth(double)
{
    return bodyWidth;
}
// Full width a little past the first eighth, which the middle strip covers
// in longer eels, then tapering to a point. The first column stays empty: the
// tail's end samples it through the wrapping texture addressing.
double tailWidth(double u)
{
    if (u < 1.0 / size) return 0;
    double s = std::clamp((u - 0.135) / (tailTip - 0.135), 0.0, 1.0);
    return bodyWidth * std::pow(1 - s, 0.7);
}
// A lone segment is a head with a short tail behind it.
double headTailWidth(double u)
{
    double s = std::clamp((u - 0.45) / (0.96 - 0.45), 0.0, 1.0);
    return std::min(headWidth(u), bodyWidth * std::pow(1 - s, 0.7));
}

// A soft fold where segments meet, the same on both sides of the join so
// the change of colour reads as one body bending.
double fold(double u, bool front, bool back)
{
    double k = 0;
    if (front) k = std::max(k, std::exp(-std::pow(u / 0.07, 2)));
    if (back) k = std::max(k, std::exp(-std::pow((1 - u) / 0.07, 2)));
    return k;
}

// Skin: round shading across the body, darker towards both flanks, with a
// fine, faint mottling that repeats once a segment so middles tile.
Image base(double (*width)(double), bool front, bool back)
{
    Image img(size, size);
    shade(img, [&](int x, int y) {
        double u = (x + 0.5) / size, v = (y + 0.5) / size;
        double r = width(u);
        if (r <= 0) return Pixel{hex(0xffffff), 0};
        double d = std::abs(v - 0.5);
        double alpha = 1 - smoothstep(r - 0.03, r + 0.01, d);
        double across = std::clamp(d / r, 0.0, 1.0);
        double round = std::sqrt(1 - across * across);
        double light = 0.45 + 0.49 * std::pow(round, 0.9);
        double skin = fbm(u * 8, v * 9.6, 8, 2, 31);
        light *= 1 + 0.2 * (skin - 0.5);
        light *= 1 - 0.12 * fold(u, front, back);
        // a trace of warmth in the shadows keeps the colours from going grey
        Rgb c = mix(hex(0xffffff), hex(0xfff4e8), 1 - round);
        return Pixel{scale(c, light), alpha};
    });
    return img;
}

// The wet highlight along the back, in white; narrows with the body.
double gloss(double v, double r)
{
    if (r <= 0.02) return 0;
    double d = (v - 0.5) / r;
    return 0.34 * std::exp(-std::pow(d / 0.26, 2));
}

using Shine = double (*)(double u, double v);

Image overlay(Shine shine)
{
    Image img(size, size);
    shade(img, [&](int x, int y) {
        double u = (x + 0.5) / size, v = (y + 0.5) / size;
        return Pixel{hex(0xffffff), shine(u, v)};
    });
    return img;
}

double middleShine(double u, double v)
{
    return gloss(v, bodyWidth) * (1 - 0.45 * fold(u, true, true));
}

// Starts behind the eyes and fades before the end, so the lone segment,
// which shares this overlay but tapers, does not shine past its tail.
double headShine(double u, double v)
{
    return gloss(v, headWidth(u)) * smoothstep(0.4, 0.6, u) * (1 - smoothstep(0.8, 1.0, u) * 0.75);
}

// The gloss, and a pale translucent fin around the tapering tail.
double tailShine(double u, double v)
{
    double r = tailWidth(u);
    double d = std::abs(v - 0.5);
    double body = r > 0 ? 1 - smoothstep(r - 0.03, r + 0.01, d) : 0;
    double s = std::clamp((u - 0.125) / (tailTip + 0.03 - 0.125), 0.0, 1.0);
    double finWidth = 0.06 * smoothstep(0.1, 0.5, s) + bodyWidth * std::pow(1 - s, 0.7);
    double fin = (1 - smoothstep(finWidth - 0.025, finWidth + 0.01, d)) *
                 smoothstep(0.25, 0.55, u) * (u < tailTip + 0.03 ? 1.0 : 0.0);
    double shine = u < 0.125 ? middleShine(u, v) : gloss(v, r) * (1 - 0.45 * fold(u, true, false));
    return std::max(shine * body, 0.24 * fin * (1 - body));
}

// Eyes, mouth and nostrils, drawn in screen pixels of the segment.
void headFeatures(cairo_t* cr)
{
    cairo_scale(cr, size / segmentLength, size / ribbonWidth);
    const double mid = ribbonWidth / 2;
    // the long moray mouth: a jaw line just inside the snout's outline,
    // running back past the eyes on both sides
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 15, mid - 14.5);
    cairo_curve_to(cr, 8.5, mid - 12.8, 2.2, mid - 7, 2.0, mid);
    cairo_curve_to(cr, 2.2, mid + 7, 8.5, mid + 12.8, 15, mid + 14.5);
    set(cr, hex(0x140805), 0.75);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // nostrils
    for (double side : {-1.0, 1.0}) {
        cairo_arc(cr, 4.2, mid + side * 2.8, 0.8, 0, 2 * pi);
        set(cr, hex(0x140805), 0.55);
        cairo_fill(cr);
    }
    // eyes: a dark socket so they show on every colour, a golden iris, a
    // round pupil and a glint
    for (double side : {-1.0, 1.0}) {
        double x = 10.8, y = mid + side * 7.6;
        cairo_arc(cr, x, y, 3.9, 0, 2 * pi);
        set(cr, hex(0x140805), 0.55);
        cairo_fill(cr);
        cairo_arc(cr, x, y, 3.0, 0, 2 * pi);
        cairo_pattern_t* g = cairo_pattern_create_radial(x - 0.9, y - 0.9, 0.3, x, y, 3.0);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.95, 0.55);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.55, 0.05);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_arc(cr, x + 0.2, y, 1.45, 0, 2 * pi);
        set(cr, hex(0x000000), 1);
        cairo_fill(cr);
        cairo_arc(cr, x - 0.8, y - 0.9, 0.75, 0, 2 * pi);
        set(cr, hex(0xffffff), 0.95);
        cairo_fill(cr);
    }
}

Image overlayHead()
{
    Image img = overlay(headShine);
    Context cr(img);
    headFeatures(cr);
    return img;
}

} // namespace

void addEel(PictureBook& book)
{
    book.add("moray_tex_head.jpg", [] { return base(headWidth, false, true); });
    book.add("moray_tex_middle.jpg", [] { return base(middleWidth, true, true); });
    book.add("moray_tex_tail.jpg", [] { return base(tailWidth, true, false); });
    // the one-segment eel has no overlay of its own: the head's is drawn over it
    book.add("moray_tex_headtail.jpg", [] { return base(headTailWidth, false, false); });
    book.add("moray_tex_head_overlay.jpg", overlayHead);
    book.add("moray_tex_middle_overlay.jpg", [] { return overlay(middleShine); });
    book.add("moray_tex_tail_overlay.jpg", [] { return overlay(tailShine); });
}

} // namespace brinzel::content
