#include "EelPreview.h"

#include "Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brinzel::content {

using namespace paint;

namespace {

// Straight (not premultiplied) texel, bilinear, u wrapping.
struct Texel {
    double r, g, b, a;
};

Texel sample(const Image& tex, double u, double v)
{
    double x = u * tex.width() - 0.5, y = std::clamp(v, 0.0, 1.0) * tex.height() - 0.5;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = x - x0, fy = y - y0;
    Texel out{0, 0, 0, 0};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            int xx = ((x0 + i) % tex.width() + tex.width()) % tex.width();
            int yy = std::clamp(y0 + j, 0, tex.height() - 1);
            std::uint32_t p = tex.pixel(xx, yy);
            double w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            out.a += w * (p >> 24) / 255.0;
            out.r += w * ((p >> 16) & 255) / 255.0;
            out.g += w * ((p >> 8) & 255) / 255.0;
            out.b += w * (p & 255) / 255.0;
        }
    if (out.a > 0) {
        out.r /= out.a;
        out.g /= out.a;
        out.b /= out.a;
    }
    return out;
}

void blend(std::uint32_t& dst, Texel t, Rgb tint)
{
    double a = std::clamp(t.a, 0.0, 1.0);
    auto ch = [&](int shift, double src) {
        double d = ((dst >> shift) & 255) / 255.0;
        return static_cast<std::uint32_t>(std::lround(std::clamp(src * a + d * (1 - a), 0.0, 1.0) * 255)) << shift;
    };
    dst = 0xFF000000u | ch(16, t.r * tint.r) | ch(8, t.g * tint.g) | ch(0, t.b * tint.b);
}

// One part of the ribbon along a sine path: cells [from, to) of the body.
void strip(Image& out, const Image& base, const Image& overlay, Rgb colour, double from, double to, double y0,
           double scale)
{
    const double cell = 32 * scale, half = 21 * scale;
    for (int py = 0; py < out.height(); ++py) {
        std::uint32_t* row = out.row(py);
        for (int px = 0; px < out.width(); ++px) {
            double s = px / cell; // position along the body in cells
            if (s < from || s >= to)
                continue;
            double centre = y0 + std::sin(s * 0.9) * 18 * scale;
            double v = (py - centre) / (2 * half) + 0.5;
            if (v < 0 || v > 1)
                continue;
            double u = s - std::floor(s);
            blend(row[px], sample(base, u, v), colour);
            blend(row[px], sample(overlay, u, v), hex(0xffffff));
        }
    }
    out.markDirty();
}

} // namespace

Image eelPreview(const Image& head, const Image& headOverlay, const Image& middle, const Image& middleOverlay,
                 const Image& tail, const Image& tailOverlay, const Image& headTail)
{
    const double scale = 2;
    Image out(static_cast<int>(8 * 32 * scale), static_cast<int>(100 * 2 * scale));
    {
        Context cr(out);
        cairo_rectangle(cr, 0, 0, out.width(), out.height());
        verticalFill(cr, 0, out.height(), hex(0x2a7aa0), hex(0x0a2a4a));
    }
    const Rgb colours[] = {hex(0xe04040), hex(0xe04040), hex(0x40b040), hex(0x4060e0), hex(0xe0c020), hex(0xe0c020)};
    strip(out, head, headOverlay, colours[0], 0, 1, 50 * scale, scale);
    for (int k = 1; k < 5; ++k)
        strip(out, middle, middleOverlay, colours[k], k, k + 1, 50 * scale, scale);
    strip(out, tail, tailOverlay, colours[5], 5, 6, 50 * scale, scale);
    // and a one-segment eel below
    strip(out, headTail, headOverlay, hex(0xb050d0), 6, 7, 140 * scale, scale);
    return out;
}

} // namespace brinzel::content
