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
#include <string>
#include <utility>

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

Image overlay(Shine shine, int height = size)
{
    Image img(size, height);
    shade(img, [&](int x, int y) {
        double u = (x + 0.5) / size, v = (y + 0.5) / height;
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
void headFeatures(cairo_t* cr, int height = size)
{
    cairo_scale(cr, size / segmentLength, height / ribbonWidth);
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

// The marks of the colour-blind mode: each of the five eel colours, in the
// palette's order (red, yellow, blue, green, magenta), carries its own shape
// in dark ink with a pale rim, so it reads on every colour and without any.
// Drawn in a segment's screen pixels, centred on the segment.
void markPath(cairo_t* cr, int pattern)
{
    const double mid = ribbonWidth / 2;
    switch (pattern) {
        case 0: // two bands across the body
            for (double x : {9.0, 23.0}) {
                cairo_move_to(cr, x, mid - 16);
                cairo_line_to(cr, x, mid + 16);
            }
            break;
        case 1: // five dots, as on a die
            for (auto [x, y] :
                 {std::pair{8.0, -8.5}, {24.0, -8.5}, {16.0, 0.0}, {8.0, 8.5}, {24.0, 8.5}}) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, mid + y, 1.0, 0, 2 * pi);
            }
            break;
        case 2: // a ring
            cairo_new_sub_path(cr);
            cairo_arc(cr, 16, mid, 8.5, 0, 2 * pi);
            break;
        case 3: // a chevron pointing at the head
            cairo_move_to(cr, 23, mid - 13);
            cairo_line_to(cr, 10, mid);
            cairo_line_to(cr, 23, mid + 13);
            break;
        default: // a solid diamond
            cairo_move_to(cr, 16, mid - 11);
            cairo_line_to(cr, 24, mid);
            cairo_line_to(cr, 16, mid + 11);
            cairo_line_to(cr, 8, mid);
            cairo_close_path(cr);
            break;
    }
}

// Dots and the diamond are filled shapes; the rest are strokes.
void inkMark(cairo_t* cr, int pattern, double rim, double ink)
{
    const bool dots = pattern == 1;
    const bool solid = pattern == 4;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    markPath(cr, pattern);
    set(cr, hex(0xfff8f0), rim);
    cairo_set_line_width(cr, dots ? 6.6 : (solid ? 2.4 : 5.6));
    cairo_stroke_preserve(cr);
    set(cr, hex(0x120806), ink);
    cairo_set_line_width(cr, dots ? 4.4 : 3.2);
    if (solid) cairo_fill(cr);
    else cairo_stroke(cr);
}

// An overlay with the marks of one colour, no taller than it needs: the
// patterned overlays share the eel's stacked texture with the plain ones.
// The marks sit on the body (width gives its outline) and are drawn around
// (cx, 21.2) at the given size: smaller behind the head's eyes and on the
// tail's front where it is still wide.
constexpr int markHeight = 64;

Image marked(Image img, double (*width)(double), int pattern, double cx, double zoom)
{
    Image marks(size, markHeight);
    {
        Context cr(marks);
        cairo_scale(cr, size / segmentLength, markHeight / ribbonWidth);
        cairo_translate(cr, cx, ribbonWidth / 2);
        cairo_scale(cr, zoom, zoom);
        cairo_translate(cr, -16, -ribbonWidth / 2);
        inkMark(cr, pattern, 0.55, 0.85);
    }
    cairo_surface_flush(marks.surface());
    cairo_surface_flush(img.surface());
    for (int y = 0; y < markHeight; ++y) {
        const std::uint32_t* m = marks.row(y);
        std::uint32_t* o = img.row(y);
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size, v = (y + 0.5) / markHeight;
            const double r = width(u);
            const double body = r > 0 ? 1 - smoothstep(r - 0.05, r - 0.01, std::abs(v - 0.5)) : 0;
            // premultiplied: the mark, cut to the body, over the overlay
            auto channel = [](std::uint32_t p, int shift) {
                return static_cast<double>((p >> shift) & 0xff);
            };
            const double ma = channel(m[x], 24) / 255 * body;
            std::uint32_t out = 0;
            for (int shift : {0, 8, 16, 24}) {
                const double c = channel(m[x], shift) * body + channel(o[x], shift) * (1 - ma);
                out |= static_cast<std::uint32_t>(std::clamp(std::lround(c), 0L, 255L)) << shift;
            }
            o[x] = out;
        }
    }
    img.markDirty();
    return img;
}

Image markedHead(int pattern)
{
    Image img = overlay(headShine, markHeight);
    {
        Context cr(img);
        headFeatures(cr, markHeight);
    }
    return marked(std::move(img), headTailWidth, pattern, 24.0, 0.62);
}

Image markedMiddle(int pattern)
{
    return marked(overlay(middleShine, markHeight), middleWidth, pattern, 16, 1.0);
}

Image markedTail(int pattern)
{
    return marked(overlay(tailShine, markHeight), tailWidth, pattern, 11, 0.6);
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
    for (int p = 0; p < 5; ++p) {
        const std::string n = std::to_string(p);
        book.add("moray_tex_head_overlay_p" + n + ".jpg", [p] { return markedHead(p); });
        book.add("moray_tex_middle_overlay_p" + n + ".jpg", [p] { return markedMiddle(p); });
        book.add("moray_tex_tail_overlay_p" + n + ".jpg", [p] { return markedTail(p); });
    }
}

} // namespace brinzel::content
