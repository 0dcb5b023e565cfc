// The eel's ribbon textures. x runs along the body (u, head at 0, towards
// the tail at 1), y across it (v). The base textures are light so the
// segment colour multiplied into them stays true; the overlays carry the
// eyes, jaw, fin ridge and highlights and are drawn unmodified on top.
#include "Paint.h"
#include "PictureBook.h"

#include <algorithm>
#include <cmath>

namespace brinzel::content {

using namespace paint;

namespace {

constexpr int size = 128;

double smoothstep(double a, double b, double x)
{
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Half-width of the body (in v) along u for each part.
double headWidth(double u)
{
    // a rounded snout that widens into the neck
    // widest behind the eyes, narrowing into the neck at the segment's end
    double w = 0.47 * std::sqrt(smoothstep(0.0, 0.5, u));
    return w - 0.05 * smoothstep(0.55, 1.0, u);
}
// The body is a little slimmer than the head so the head reads as heavy.
double middleWidth(double)
{
    return 0.42;
}
double tailWidth(double u)
{
    return 0.42 * (1 - smoothstep(0.0, 1.02, u) * 0.9);
}
double headTailWidth(double u)
{
    return std::min(headWidth(u * 2.0), tailWidth(std::max(0.0, (u - 0.35) / 0.65)));
}

// Skin: light, mottled like a moray, rounder in the middle, darker at the
// flanks. The mottling repeats in u so middle segments join seamlessly.
Image base(double (*width)(double), std::uint32_t seed)
{
    Image img(size, size);
    shade(img, [&](int x, int y) {
        double u = (x + 0.5) / size, v = (y + 0.5) / size;
        double r = width(u);
        double d = std::abs(v - 0.5);
        double alpha = 1 - smoothstep(r - 0.035, r + 0.005, d);
        double across = r > 0 ? std::clamp(d / r, 0.0, 1.0) : 1.0;
        double round = std::sqrt(std::max(0.0, 1 - across * across));
        double light = 0.55 + 0.45 * round;
        // muscle bands: a gentle bulge per segment, periodic in u
        light *= 0.92 + 0.08 * std::cos(2 * pi * u);
        // fine reticulated mottling, periodic over one segment
        double spots = fbm(u * 8, v * 8, 8, 3, seed);
        double mottle = smoothstep(0.5, 0.66, spots);
        light *= 1 - 0.16 * mottle;
        Rgb c = mix(hex(0xffffff), hex(0xe8e4d8), 1 - round);
        c = scale(c, std::min(1.0, light));
        return Pixel{c, alpha};
    });
    return img;
}

// Overlay pieces drawn with cairo on a transparent picture.
void ridge(cairo_t* cr, double u0, double u1, double width)
{
    // the dorsal fin seen from above: a thin light ridge down the middle
    cairo_pattern_t* g = cairo_pattern_create_linear(0, size * 0.5 - width, 0, size * 0.5 + width);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, u0 * size, size * 0.5 - width, (u1 - u0) * size, 2 * width);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void sheen(cairo_t* cr, double u0, double u1, double (*width)(double))
{
    // wet highlights along both upper flanks
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, u0 * size, size * 0.5);
        for (double u = u0; u <= u1 + 1e-9; u += 1.0 / 64) {
            double r = width(u) * 0.55;
            cairo_line_to(cr, u * size, size * (0.5 + side * r));
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 9);
        set(cr, hex(0xffffff), 0.06);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 4);
        set(cr, hex(0xffffff), 0.1);
        cairo_stroke(cr);
    }
}

void headFeatures(cairo_t* cr, double uScale)
{
    auto U = [uScale](double u) { return u * uScale * size; };
    // jaw line around the snout
    cairo_set_line_width(cr, 2.2);
    set(cr, hex(0x201008), 0.7);
    cairo_move_to(cr, U(0.55), size * 0.5 - size * 0.33);
    cairo_curve_to(cr, U(0.2), size * 0.5 - size * 0.28, U(0.06), size * 0.5 - size * 0.1, U(0.05), size * 0.5);
    cairo_curve_to(cr, U(0.06), size * 0.5 + size * 0.1, U(0.2), size * 0.5 + size * 0.28, U(0.55),
                   size * 0.5 + size * 0.33);
    cairo_stroke(cr);
    // teeth peeking out
    set(cr, hex(0xffffff), 0.9);
    for (int k = 0; k < 4; ++k) {
        for (double side : {-1.0, 1.0}) {
            double u = 0.14 + k * 0.09;
            double y = size * (0.5 + side * (0.14 + k * 0.045));
            cairo_move_to(cr, U(u), y);
            cairo_line_to(cr, U(u + 0.03), y + side * 4);
            cairo_line_to(cr, U(u + 0.06), y);
            cairo_close_path(cr);
        }
    }
    cairo_fill(cr);
    // eyes: yellow with a dark slit, set on both sides of the head
    for (double side : {-1.0, 1.0}) {
        double x = U(0.34), y = size * (0.5 + side * 0.22);
        glow(cr, x, y, 14, hex(0xffe060), 0.35);
        cairo_arc(cr, x, y, 7.5, 0, 2 * pi);
        cairo_pattern_t* g = cairo_pattern_create_radial(x - 2, y - 2, 1, x, y, 7.5);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0.7);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.6, 0.05);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_save(cr);
        cairo_translate(cr, x + 1, y);
        cairo_scale(cr, 1, 2.4);
        cairo_arc(cr, 0, 0, 2.2, 0, 2 * pi);
        cairo_restore(cr);
        set(cr, hex(0x000000), 1);
        cairo_fill(cr);
        cairo_arc(cr, x - 2.5, y - 2.5, 1.8, 0, 2 * pi);
        set(cr, hex(0xffffff), 0.95);
        cairo_fill(cr);
    }
    // nostrils
    set(cr, hex(0x000000), 0.6);
    for (double side : {-1.0, 1.0}) {
        cairo_arc(cr, U(0.1), size * (0.5 + side * 0.07), 2, 0, 2 * pi);
        cairo_fill(cr);
    }
}

void tailFin(cairo_t* cr, double u0)
{
    // a translucent fin fringe running to the tip
    cairo_move_to(cr, u0 * size, size * 0.5);
    for (double u = u0; u <= 1.0; u += 1.0 / 64) {
        double t = (u - u0) / (1 - u0);
        cairo_line_to(cr, u * size, size * (0.5 - 0.06 - 0.12 * std::sin(t * pi)));
    }
    for (double u = 1.0; u >= u0; u -= 1.0 / 64) {
        double t = (u - u0) / (1 - u0);
        cairo_line_to(cr, u * size, size * (0.5 + 0.06 + 0.12 * std::sin(t * pi)));
    }
    cairo_close_path(cr);
    set(cr, hex(0xffffff), 0.28);
    cairo_fill(cr);
}

Image overlayHead()
{
    Image img(size, size);
    Context cr(img);
    ridge(cr, 0.5, 1.0, 3);
    sheen(cr, 0.25, 1.0, headWidth);
    headFeatures(cr, 1.0);
    return img;
}

Image overlayMiddle()
{
    Image img(size, size);
    Context cr(img);
    ridge(cr, 0, 1, 3);
    sheen(cr, 0, 1, middleWidth);
    return img;
}

Image overlayTail()
{
    Image img(size, size);
    Context cr(img);
    ridge(cr, 0, 0.6, 3);
    sheen(cr, 0, 0.8, tailWidth);
    tailFin(cr, 0.45);
    return img;
}

// The one-segment eel has no overlay of its own (the head overlay is drawn
// over it), so its base carries the whole shape.
Image headTail()
{
    return base(headTailWidth, 31);
}

} // namespace

void addEel(PictureBook& book)
{
    book.add("moray_tex_head.jpg", [] { return base(headWidth, 31); });
    book.add("moray_tex_middle.jpg", [] { return base(middleWidth, 31); });
    book.add("moray_tex_tail.jpg", [] { return base(tailWidth, 31); });
    book.add("moray_tex_headtail.jpg", headTail);
    book.add("moray_tex_head_overlay.jpg", overlayHead);
    book.add("moray_tex_middle_overlay.jpg", overlayMiddle);
    book.add("moray_tex_tail_overlay.jpg", overlayTail);
}

} // namespace brinzel::content
