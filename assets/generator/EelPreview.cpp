#include "EelPreview.h"
#include "EelRibbon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brinzel::content
{

using namespace paint;

namespace
{

// The game's ribbon: one segment a cell of path, half its width either side.
constexpr double cell = eelRibbon::segmentLength;
constexpr double half = eelRibbon::width / 2;
constexpr double amplitude = 9;
constexpr double wave = 0.9; // radians a segment

// Straight (not premultiplied) texel, bilinear, wrapping both ways as the
// device's default addressing does.
struct Texel {
    double r, g, b, a;
};

Texel sample(const Image& tex, double u, double v)
{
    const int w = tex.width(), h = tex.height();
    double x = u * w - 0.5, y = v * h - 0.5;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = x - x0, fy = y - y0;
    Texel out{0, 0, 0, 0};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            int xx = ((x0 + i) % w + w) % w;
            int yy = ((y0 + j) % h + h) % h;
            std::uint32_t p = tex.row(yy)[xx];
            double k = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            out.a += k * (p >> 24) / 255.0;
            out.r += k * ((p >> 16) & 255) / 255.0;
            out.g += k * ((p >> 8) & 255) / 255.0;
            out.b += k * (p & 255) / 255.0;
        }
    if (out.a > 0) {
        out.r /= out.a;
        out.g /= out.a;
        out.b /= out.a;
    }
    return out;
}

// Normal blending of a tinted texel over a premultiplied pixel.
void over(std::uint32_t& dst, Texel t, Rgb tint)
{
    double a = std::clamp(t.a, 0.0, 1.0);
    if (a <= 0) return;
    auto ch = [&](int shift, double src) {
        double d = ((dst >> shift) & 255) / 255.0;
        return static_cast<std::uint32_t>(
                   std::lround(std::clamp(src * a + d * (1 - a), 0.0, 1.0) * 255))
               << shift;
    };
    std::uint32_t alpha = ch(24, 1.0);
    dst = alpha | ch(16, t.r * tint.r) | ch(8, t.g * tint.g) | ch(0, t.b * tint.b);
}

struct Part {
    const Image* base;
    const Image* overlay;
};

// Which textures cover parameter u of segment i of n, as the game assigns
// its strips: a lone segment is head and tail at once; a two-segment eel's
// tail strip stops an eighth short; in longer eels the middle strip runs on
// over the tail's first eighth.
bool partAt(const EelTextures& t, int i, int n, double u, Part& part)
{
    if (n == 1) {
        part = {t.headTail, t.headOverlay};
        return true;
    }
    if (i == 0) {
        part = {t.head, t.headOverlay};
        return true;
    }
    if (n == 2) {
        part = {t.tail, t.tailOverlay};
        return u <= 0.875;
    }
    if (i < n - 1 || u < 0.125) part = {t.middle, t.middleOverlay};
    else part = {t.tail, t.tailOverlay};
    return true;
}

} // namespace

void drawEel(Image& onto, const EelTextures& t, const std::vector<Rgb>& colours, double x0,
             double y0)
{
    const int n = static_cast<int>(colours.size());
    if (n == 0) return;
    const int left = std::max(0, static_cast<int>(x0 - half));
    const int right = std::min(onto.width(), static_cast<int>(x0 + n * cell + half) + 1);
    const int top = std::max(0, static_cast<int>(y0 - amplitude - half) - 1);
    const int bottom = std::min(onto.height(), static_cast<int>(y0 + amplitude + half) + 2);
    cairo_surface_flush(onto.surface());
    for (int py = top; py < bottom; ++py) {
        std::uint32_t* row = onto.row(py);
        for (int px = left; px < right; ++px) {
            // pixel centre projected onto the path by a few Newton steps
            const double X = px + 0.5, Y = py + 0.5;
            double s = (X - x0) / cell;
            double cx = 0, cy = 0, dx = cell, dy = 0;
            for (int k = 0; k < 4; ++k) {
                cx = x0 + s * cell;
                cy = y0 + amplitude * std::sin(wave * s);
                dx = cell;
                dy = amplitude * wave * std::cos(wave * s);
                double ddy = -amplitude * wave * wave * std::sin(wave * s);
                double f = (cx - X) * dx + (cy - Y) * dy;
                double df = dx * dx + dy * dy + (cy - Y) * ddy;
                s -= f / df;
            }
            if (s < 0 || s >= n) continue;
            double len = std::hypot(dx, dy);
            double across = ((X - cx) * -dy + (Y - cy) * dx) / len;
            double v = 0.5 - across / (2 * half);
            if (v < 0 || v > 1) continue;
            int i = static_cast<int>(s);
            double u = s - i;
            Part part{};
            if (!partAt(t, i, n, u, part)) continue;
            over(row[px], sample(*part.base, u, v), colours[static_cast<size_t>(i)]);
            over(row[px], sample(*part.overlay, u, v), hex(0xffffff));
        }
    }
    onto.markDirty();
}

Image eelPreview(const EelTextures& t)
{
    // drawn at the game's size, then magnified pixel for pixel
    Image still(256, 150);
    {
        Context cr(still);
        cairo_rectangle(cr, 0, 0, still.width(), still.height());
        verticalFill(cr, 0, still.height(), hex(0x2a7a8a), hex(0x0c2e40));
    }
    const Rgb red = hex(0xff0000), yellow = hex(0xffff00), blue = hex(0x5068ff),
              green = hex(0x00aa00), magenta = hex(0xff00ff);
    drawEel(still, t, {red, red, green, blue, yellow, yellow, magenta}, 12, 36);
    drawEel(still, t, {blue, yellow}, 16, 108);
    drawEel(still, t, {magenta}, 100, 108);
    drawEel(still, t, {green, red, blue}, 152, 108);

    const int zoom = 3;
    Image out(still.width() * zoom, still.height() * zoom);
    Context cr(out);
    cairo_scale(cr, zoom, zoom);
    cairo_set_source_surface(cr, still.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    return out;
}

} // namespace brinzel::content
