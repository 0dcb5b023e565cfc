// Level backdrops, their swaying caustic overlays, the title picture and
// the water gradients.
#include "DisplayFont.h"
#include "Paint.h"
#include "PictureBook.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace brinzel::content
{

using namespace paint;

namespace
{

struct Place {
    Rgb top, bottom, haze;
    std::uint32_t seed;
    double caustics = 1.0; // how much surface light still reaches down
};

// 1 harbour (_05), 2 coral island (_01), 3 ruins (_03), 4 wreck (_02), 5 depths (_04)
const Place harbour{hex(0x3f8f86), hex(0x0b2a2c), hex(0x7fb8a0), 5};
const Place coral{hex(0x3fc6e0), hex(0x0b3f73), hex(0xa8f0ff), 1};
const Place ruins{hex(0x3a9ab8), hex(0x0a2748), hex(0x8fd0e0), 3};
const Place wreck{hex(0x2d6fa8), hex(0x061a38), hex(0x6fa8d8), 2};
const Place depths{hex(0x1c3f7a), hex(0x02050f), hex(0x4a6ab8), 4, 0.25};

// Water: depth gradient, soft light from above, caustics near the surface,
// drifting murk.
void water(Image& img, const Place& p)
{
    const double w = img.width(), h = img.height();
    shade(img, [&](int x, int y) {
        double v = y / h;
        Rgb c = mix(p.top, p.bottom, std::pow(v, 0.8));
        double murk = fbm(x / 90.0, y / 90.0, 0, 4, p.seed);
        c = mix(c, p.haze, (murk - 0.5) * 0.25);
        double cau = caustic(x / 260.0, y / 200.0, p.seed * 0.7) * std::max(0.0, 1 - v * 1.6);
        c = mix(c, p.haze, cau * 0.28 * p.caustics);
        // light from top centre
        double dx = (x - w * 0.55) / w;
        double light = std::exp(-(dx * dx) * 5) * (1 - v) * 0.25;
        c = mix(c, hex(0xffffff), light);
        // vignette
        double vx = (x / w - 0.5), vy = (y / h - 0.45);
        double vig = std::min(1.0, (vx * vx + vy * vy) * 1.6);
        c = scale(c, 1 - vig * 0.45);
        return Pixel{c, 1};
    });
}

void shafts(cairo_t* cr, double w, double h, std::uint32_t seed, double strength)
{
    Dice d(seed * 31 + 7);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    for (int i = 0; i < 7; ++i) {
        double x = d.range(-0.1, 1.0) * w;
        double width = d.range(25, 80);
        double lean = d.range(0.25, 0.45) * h;
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h * 0.9);
        double a = strength * d.range(0.04, 0.1);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.8, 1, 0.95, a);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.8, 1, 0.95, 0);
        cairo_set_source(cr, g);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + width, 0);
        cairo_line_to(cr, x + width * 2.2 + lean, h * 0.9);
        cairo_line_to(cr, x + lean, h * 0.9);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    cairo_restore(cr);
}

void motes(cairo_t* cr, double w, double h, std::uint32_t seed, Rgb c, int count)
{
    Dice d(seed * 17 + 3);
    for (int i = 0; i < count; ++i) {
        double x = d.uniform() * w, y = d.uniform() * h, r = d.range(0.6, 2.2);
        glow(cr, x, y, r * 2.5, c, d.range(0.15, 0.45));
    }
}

void bubblesRising(cairo_t* cr, double w, double h, std::uint32_t seed, int count)
{
    Dice d(seed * 13 + 5);
    for (int i = 0; i < count; ++i) {
        double x = d.uniform() * w, y = d.uniform() * h;
        double r = d.range(2, 7);
        for (int k = 0; k < 4; ++k) {
            bubble(cr, x + std::sin(k * 1.7 + i) * 4, y - k * r * 3.2, r, r, 0.6);
            r *= 0.8;
        }
    }
}

// A jagged seabed silhouette along the bottom.
void seabed(cairo_t* cr, double w, double h, double base, double rough, Rgb top, Rgb bottom,
            std::uint32_t seed)
{
    cairo_move_to(cr, 0, h);
    for (int x = 0; x <= w; x += 8) {
        double y = base - rough * (fbm(x / 120.0, seed * 1.3, 0, 4, seed) - 0.3);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    verticalFill(cr, base - rough, h, top, bottom);
}

void seaweed(cairo_t* cr, double x, double bottom, double height, Rgb c, std::uint32_t seed)
{
    Dice d(seed);
    for (int k = 0; k < 4; ++k) {
        double bx = x + d.range(-10, 10), top = bottom - height * d.range(0.6, 1.0);
        cairo_move_to(cr, bx - 3, bottom);
        for (double y = bottom; y > top; y -= 6)
            cairo_line_to(cr, bx - 3 + std::sin((bottom - y) / 22.0 + k) * 7, y);
        for (double y = top; y < bottom; y += 6)
            cairo_line_to(
                cr,
                bx + 3 + std::sin((bottom - y) / 22.0 + k) * 7 * (1 - (bottom - y) / height * 0.2),
                y);
        cairo_close_path(cr);
        verticalFill(cr, top, bottom, mix(c, hex(0xffffff), 0.15), scale(c, 0.5), 0.9);
    }
}

void harbourProps(cairo_t* cr, double w, double h)
{
    Rgb dark = hex(0x0a1f1f), mid = hex(0x1d3c38);
    // pier pylons from the surface with weed
    for (double x : {40.0, 150.0, 610.0, 700.0}) {
        cairo_rectangle(cr, x, -10, 26, h + 10);
        verticalFill(cr, 0, h, hex(0x36584e), dark, 0.9);
        for (int k = 0; k < 8; ++k) {
            cairo_rectangle(cr, x - 2, 60 + k * 70, 30, 5);
            set(cr, dark, 0.6);
            cairo_fill(cr);
        }
    }
    // anchor chain hanging in a curve
    cairo_set_line_width(cr, 5);
    set(cr, mid, 0.9);
    for (int i = 0; i < 40; ++i) {
        double t = i / 40.0;
        double x = 180 + t * 400, y = 30 + std::sin(t * pi) * 170;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.0, 0.55);
        cairo_arc(cr, 0, 0, 6, 0, 2 * pi);
        cairo_restore(cr);
        cairo_stroke(cr);
    }
    seabed(cr, w, h, h - 50, 60, hex(0x2a3b32), hex(0x0a1512), 9);
    seaweed(cr, 210, h - 40, 110, hex(0x3a7a3a), 5);
    seaweed(cr, 470, h - 45, 80, hex(0x3a7a3a), 6);
    // barrels and a tyre on the floor
    for (auto [x, y, rot] : {std::tuple{90.0, h - 70, 0.3}, std::tuple{530.0, h - 60, -0.2},
                             std::tuple{560.0, h - 95, 1.2}}) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rot);
        roundedRect(cr, -22, -30, 44, 60, 6);
        verticalFill(cr, -30, 30, hex(0x8a4a20), hex(0x3a1e10), 0.95);
        cairo_set_line_width(cr, 3);
        set(cr, hex(0x2a140a), 0.8);
        cairo_move_to(cr, -22, -10);
        cairo_line_to(cr, 22, -10);
        cairo_move_to(cr, -22, 10);
        cairo_line_to(cr, 22, 10);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_set_line_width(cr, 12);
    set(cr, hex(0x111414), 0.95);
    cairo_arc(cr, 330, h - 40, 26, 0, 2 * pi);
    cairo_stroke(cr);
}

void coralBranch(cairo_t* cr, double x, double y, double len, double angle, double width, int depth,
                 Dice& d)
{
    double x2 = x + std::cos(angle) * len, y2 = y + std::sin(angle) * len;
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
    if (depth == 0) return;
    for (int k = 0; k < 2; ++k)
        coralBranch(cr, x2, y2, len * d.range(0.6, 0.8), angle + (k ? 1 : -1) * d.range(0.25, 0.6),
                    width * 0.72, depth - 1, d);
}

void coralProps(cairo_t* cr, double w, double h)
{
    seabed(cr, w, h, h - 45, 40, hex(0xd8c890), hex(0x6a6040), 1);
    Dice d(77);
    const std::uint32_t colours[] = {0xff6f8e, 0xffa040, 0xc060ff, 0xff4f6a, 0xffd04a, 0x40e0c0};
    for (int i = 0; i < 14; ++i) {
        double x = d.uniform() < 0.5 ? d.range(0, 200) : d.range(520, w);
        double y = h - d.range(20, 60);
        Rgb c = hex(colours[i % 6]);
        set(cr, scale(c, 0.55), 0.95);
        double len = d.range(30, 55), angle = -pi / 2 + d.range(-0.3, 0.3), width = d.range(9, 14);
        Dice again = d;
        coralBranch(cr, x + 1.5, y + 1, len, angle, width, 4, again);
        set(cr, scale(c, 0.9), 0.95);
        coralBranch(cr, x, y, len, angle, width * 0.85, 4, d);
        glow(cr, x, y - 40, 50, c, 0.12);
    }
    // brain corals and sea anemones
    for (int i = 0; i < 6; ++i) {
        double x = d.range(0, w), y = h - d.range(15, 40), r = d.range(14, 28);
        cairo_arc(cr, x, y, r, pi, 2 * pi);
        verticalFill(cr, y - r, y, hex(0xf0a0a0), hex(0x904050), 0.9);
    }
    // sea fans at the sides
    for (double x : {30.0, 706.0}) {
        set(cr, hex(0xb04a8a), 0.6);
        coralBranch(cr, x, h - 30, 70, -pi / 2, 4, 6, d);
    }
}

void ruinsProps(cairo_t* cr, double w, double h)
{
    seabed(cr, w, h, h - 40, 30, hex(0x5a6a6a), hex(0x1a2428), 3);
    Rgb stone = hex(0x8a9a9a), shadow = hex(0x2a3438);
    auto column = [&](double x, double top, double width, double tilt) {
        cairo_save(cr);
        cairo_translate(cr, x, h - 30);
        cairo_rotate(cr, tilt);
        cairo_rectangle(cr, -width / 2, -top, width, top);
        cairo_pattern_t* g = cairo_pattern_create_linear(-width / 2, 0, width / 2, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, shadow.r, shadow.g, shadow.b, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 0.35, stone.r, stone.g, stone.b, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 1, shadow.r, shadow.g, shadow.b, 0.95);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        set(cr, shadow, 0.5);
        cairo_set_line_width(cr, 2);
        for (double fx = -width / 2 + 6; fx < width / 2; fx += 8) {
            cairo_move_to(cr, fx, -top + 14);
            cairo_line_to(cr, fx, 0);
        }
        cairo_stroke(cr);
        cairo_rectangle(cr, -width / 2 - 8, -top - 12, width + 16, 14);
        set(cr, stone, 0.95);
        cairo_fill(cr);
        cairo_restore(cr);
    };
    seaweed(cr, 230, h - 35, 100, hex(0x3a8a5a), 7);
    seaweed(cr, 650, h - 35, 120, hex(0x3a8a5a), 8);
    column(70, 360, 44, 0.0);
    column(160, 220, 40, 0.08);
    column(600, 300, 44, -0.05);
    column(690, 150, 40, 0.0);
    // a fallen lintel and blocks
    cairo_save(cr);
    cairo_translate(cr, 420, h - 40);
    cairo_rotate(cr, -0.12);
    cairo_rectangle(cr, -110, -22, 220, 28);
    verticalFill(cr, -22, 6, stone, shadow, 0.9);
    cairo_restore(cr);
    for (double x : {250.0, 300.0, 520.0}) {
        cairo_rectangle(cr, x, h - 58, 38, 30);
        verticalFill(cr, h - 58, h - 28, stone, shadow, 0.9);
    }
    // a carved head in the rock
    cairo_arc(cr, 380, h - 95, 34, pi, 2 * pi);
    set(cr, shadow, 0.7);
    cairo_fill(cr);
}

void wreckProps(cairo_t* cr, double w, double h)
{
    seabed(cr, w, h, h - 38, 30, hex(0x2a3a48), hex(0x081018), 2);
    // a hull lying on its side across the bottom right
    cairo_save(cr);
    cairo_translate(cr, 520, h - 30);
    cairo_rotate(cr, -0.18);
    cairo_move_to(cr, -260, 0);
    cairo_curve_to(cr, -220, -150, 150, -170, 280, -60);
    cairo_line_to(cr, 300, 10);
    cairo_close_path(cr);
    verticalFill(cr, -170, 10, hex(0x3a4a58), hex(0x0c1620), 0.95);
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, -150 + i * 70, -80 + std::abs(i - 2) * 8, 11, 0, 2 * pi);
        set(cr, hex(0x9ac0c8), 0.35);
        cairo_fill_preserve(cr);
        set(cr, hex(0x101820), 0.8);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // planks and rust streaks on the hull
    cairo_save(cr);
    cairo_translate(cr, 520, h - 30);
    cairo_rotate(cr, -0.18);
    cairo_set_line_width(cr, 1.5);
    set(cr, hex(0x0a121a), 0.6);
    for (int k = 1; k < 5; ++k) {
        cairo_move_to(cr, -250 + k * 6, -k * 28);
        cairo_curve_to(cr, -150, -k * 32 - 10, 120, -k * 30 - 10, 270, -k * 12);
    }
    cairo_stroke(cr);
    Dice rust(8);
    for (int k = 0; k < 7; ++k) {
        double x = rust.range(-200, 220);
        cairo_rectangle(cr, x, -120 + rust.range(0, 40), rust.range(3, 7), rust.range(30, 70));
        set(cr, hex(0x7a3a18), 0.35);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    seaweed(cr, 240, h - 25, 90, hex(0x2a6a4a), 3);
    seaweed(cr, 690, h - 20, 70, hex(0x2a6a4a), 4);
    // broken mast rising diagonally on the left
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 16);
    set(cr, hex(0x1a2630), 0.95);
    cairo_move_to(cr, 120, h - 20);
    cairo_line_to(cr, 40, 120);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 8);
    cairo_move_to(cr, 30, 200);
    cairo_line_to(cr, 170, 260);
    cairo_stroke(cr);
    // hanging rigging
    cairo_set_line_width(cr, 1.5);
    set(cr, hex(0x405868), 0.6);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 40 + i * 20, 130 + i * 40);
        cairo_curve_to(cr, 150, 250 + i * 30, 300, 300, 420 + i * 30, h - 150);
        cairo_stroke(cr);
    }
}

void depthsProps(cairo_t* cr, double w, double h)
{
    seabed(cr, w, h, h - 60, 90, hex(0x141a30), hex(0x020308), 4);
    Dice d(404);
    // glowing specks and jellies
    for (int i = 0; i < 9; ++i) {
        double x = d.range(20, w - 20), y = d.range(60, h - 140), r = d.range(8, 18);
        Rgb c = (i % 2) ? hex(0x60f0ff) : hex(0xc080ff);
        glow(cr, x, y, r * 4, c, 0.18);
        cairo_arc(cr, x, y, r, pi, 2 * pi);
        set(cr, c, 0.35);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.2);
        set(cr, c, 0.3);
        for (int k = 0; k < 4; ++k) {
            cairo_move_to(cr, x - r * 0.7 + k * r * 0.45, y);
            cairo_curve_to(cr, x - r + k * r * 0.5, y + r, x - r * 0.3 + k * r * 0.4, y + r * 2,
                           x - r * 0.6 + k * r * 0.45, y + r * 3);
        }
        cairo_stroke(cr);
    }
    // tube worms with glowing tips
    for (int i = 0; i < 12; ++i) {
        double x = d.uniform() < 0.5 ? d.range(0, 180) : d.range(560, w);
        double top = h - d.range(60, 140);
        cairo_set_line_width(cr, 5);
        set(cr, hex(0x2a2040), 0.95);
        cairo_move_to(cr, x, h);
        cairo_curve_to(cr, x + 8, h - 40, x - 8, top + 30, x, top);
        cairo_stroke(cr);
        glow(cr, x, top, 12, hex(0xff5080), 0.7);
    }
}

Image background(const Place& p, void (*props)(cairo_t*, double, double))
{
    Image img(fullWidth, fullHeight);
    water(img, p);
    Context cr(img);
    shafts(cr, fullWidth, fullHeight, p.seed, p.seed == 4 ? 0.4 : 1.0);
    motes(cr, fullWidth, fullHeight, p.seed, p.haze, 90);
    props(cr, fullWidth, fullHeight);
    bubblesRising(cr, fullWidth, fullHeight, p.seed, 5);
    // a soft darkening at the bottom keeps the play area calm
    cairo_rectangle(cr, 0, fullHeight * 0.6, fullWidth, fullHeight * 0.4);
    verticalFill(cr, fullHeight * 0.6, fullHeight, p.bottom, p.bottom, 0.0);
    grain(img, 0.02, p.seed);
    return img;
}

double smoothstep(double a, double b, double x)
{
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Mean colour of each row of the part of a backdrop the game shows (it is
// drawn at 1.25 times its size about the centre, so the outer tenth on
// either side is never seen).
std::vector<Rgb> rowMeans(const Image& img)
{
    std::vector<Rgb> rows(static_cast<size_t>(img.height()));
    const int x0 = img.width() / 10, x1 = img.width() * 9 / 10;
    for (int y = 0; y < img.height(); ++y) {
        const std::uint32_t* row = img.row(y);
        double sum[3] = {0, 0, 0};
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) sum[c] += ((row[x] >> (16 - 8 * c)) & 255) / 255.0;
        rows[static_cast<size_t>(y)] = {sum[0] / (x1 - x0), sum[1] / (x1 - x0), sum[2] / (x1 - x0)};
    }
    return rows;
}

// The water colour behind screen row Y, averaged over a band tall enough
// that the backdrop's slow turning does not matter.
Rgb waterBehind(const std::vector<Rgb>& rows, double screenY)
{
    const double centre = 292 + (screenY - 287) / 1.25;
    const int last = static_cast<int>(rows.size()) - 1;
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = static_cast<int>(centre) - 48; y <= static_cast<int>(centre) + 48; ++y, ++n) {
        const Rgb& c = rows[static_cast<size_t>(std::clamp(y, 0, last))];
        sum[0] += c.r;
        sum[1] += c.g;
        sum[2] += c.b;
    }
    return {sum[0] / n, sum[1] / n, sum[2] / n};
}

// The sway texture is laid twice over the whole scene at 15 % each, so it
// is the level's own water colour, depth by depth, with soft, slightly
// brighter bands of caustic light: the layers then shimmer without washing
// the scene out. It is stretched over 800 x 600 pixels from (-32, -8), so
// the light is laid out in screen pixels to stay round on screen.
Image sway(const Place& p, const Image& backdrop)
{
    const int n = 512;
    const std::vector<Rgb> rows = rowMeans(backdrop);
    const double strength = 0.36 * (0.5 + 0.5 * p.caustics);
    std::vector<float> highlight(static_cast<size_t>(n) * n);
    double total = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double X = x * 800.0 / n, Y = y * 600.0 / n;
            double broad = softCaustic(X / 330, Y / 330, 0.3 + p.seed, 1.2);
            double fine = softCaustic(X / 210 + 0.3, Y / 210 + 0.1, 1.9 + p.seed, 1.1);
            double patch = smoothstep(0.3, 0.7, fbm(X / 260, Y / 260, 0, 3, p.seed + 50));
            double h = std::min(1.0, 0.8 * broad + 0.2 * fine) * (0.2 + 0.8 * patch);
            highlight[static_cast<size_t>(y) * n + x] = static_cast<float>(h);
            total += h;
        }
    // the ground sits below the water colour by as much as the light adds
    // on average, so the layers leave the scene's brightness alone
    const double average = total / (static_cast<double>(n) * n);
    std::vector<Rgb> ground(n), light(n);
    for (int y = 0; y < n; ++y) {
        Rgb water = waterBehind(rows, -8 + (y + 0.5) * 600.0 / n);
        light[static_cast<size_t>(y)] = mix(water, hex(0xd8fff4), strength);
        ground[static_cast<size_t>(y)] = mix(water, light[static_cast<size_t>(y)], -average);
    }
    Image img(n, n);
    shade(img, [&](int x, int y) {
        auto row = static_cast<size_t>(y);
        return Pixel{mix(ground[row], light[row], highlight[row * n + x]), 1};
    });
    return img;
}

// Each backdrop is drawn once and shared by its picture and its sway
// texture, whichever asks first.
class Backdrop
{
public:
    Backdrop(const Place& place, void (*props)(cairo_t*, double, double))
        : place_(place), props_(props)
    {
    }
    const Place& place() const { return place_; }
    const Image& image()
    {
        std::call_once(once_, [this] {
            image_ = background(place_, props_);
            // settled before any thread reads it
            cairo_surface_flush(image_.surface());
        });
        return image_;
    }

private:
    Place place_;
    void (*props_)(cairo_t*, double, double);
    std::once_flag once_;
    Image image_;
};

// A plain copy of the pixels: the shared picture is only ever read.
Image copyOf(const Image& source)
{
    Image out(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y)
        std::copy_n(source.row(y), source.width(), out.row(y));
    out.markDirty();
    return out;
}

// The game's name in gold, its ink starting at x0 (or centred on the
// picture when x0 is negative), on the baseline y.
void logo(cairo_t* cr, double size, double x0, double y)
{
    DisplayFont::use(cr);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, "Brinzel", &ext);
    const double tx = (x0 < 0 ? (fullWidth - ext.width) / 2 : x0) - ext.x_bearing;
    const double k = size / 104;
    glow(cr, tx + ext.x_bearing + ext.width / 2, y - 45 * k, 300 * k, hex(0x80e8ff), 0.25);
    cairo_move_to(cr, tx + 5 * k, y + 7 * k);
    cairo_text_path(cr, "Brinzel");
    set(cr, hex(0x021a30), 0.55);
    cairo_fill(cr);
    cairo_move_to(cr, tx, y);
    cairo_text_path(cr, "Brinzel");
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - 80 * k, 0, y + 10 * k);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.97, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0.55, 1.0, 0.78, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.85, 0.45, 0.05);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 3 * k);
    set(cr, hex(0x5a2a00), 0.9);
    cairo_stroke(cr);
}

// A green moray rising from the left edge along the current path, its head
// at (hx, hy).
void moray(cairo_t* cr, double hx, double hy)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 30);
    set(cr, hex(0x2a5a1a), 1);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 22);
    set(cr, hex(0x5a9a2a), 1);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 6);
    set(cr, hex(0xc8f070), 0.5);
    cairo_stroke(cr);
    cairo_arc(cr, hx, hy, 4.5, 0, 2 * pi);
    set(cr, hex(0xffe040), 1);
    cairo_fill(cr);
    cairo_arc(cr, hx + 1, hy, 1.8, 0, 2 * pi);
    set(cr, hex(0x000000), 1);
    cairo_fill(cr);
}

// Deeper water across a band, fading out at both edges.
void darkBand(cairo_t* cr, double y0, double y1, double alpha)
{
    cairo_rectangle(cr, 0, y0, fullWidth, y1 - y0);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(band, 0, 0, 0.05, 0.15, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.15, 0, 0.05, 0.15, alpha);
    cairo_pattern_add_color_stop_rgba(band, 0.85, 0, 0.05, 0.15, alpha);
    cairo_pattern_add_color_stop_rgba(band, 1, 0, 0.05, 0.15, 0);
    cairo_set_source(cr, band);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
}

const Place introPlace{hex(0x3ab6d8), hex(0x06234a), hex(0xb0f0ff), 11};

// The title screen: the name large in the top band, a moray curling up at
// the left and the submarine at the right, all clear of the status line at
// y 300 and the play buttons at y 390.
Image introScreen()
{
    Image img(fullWidth, fullHeight);
    water(img, introPlace);
    Context cr(img);
    shafts(cr, fullWidth, fullHeight, 11, 1.3);
    motes(cr, fullWidth, fullHeight, 11, introPlace.haze, 120);
    coralProps(cr, fullWidth, fullHeight);
    bubblesRising(cr, fullWidth, fullHeight, 12, 7);
    cairo_move_to(cr, -20, 250);
    cairo_curve_to(cr, 60, 230, 20, 120, 90, 90);
    cairo_curve_to(cr, 120, 78, 140, 60, 150, 40);
    moray(cr, 146, 46);
    cairo_save(cr);
    cairo_translate(cr, 640, 64);
    cairo_rotate(cr, 0.08);
    cairo_scale(cr, 52, 52);
    sideSubmarine(cr, 0.9);
    cairo_restore(cr);
    logo(cr, 104, -1, 170);
    darkBand(cr, 270, 320, 0.35);
    grain(img, 0.02, 11);
    return img;
}

// Behind the instruction pages. Page 1 runs its demonstration on the right
// (the field from x 334, y 64, under the brass band at the top right) beside
// a column of text from x 76, y 220; page 2 writes across the middle from
// y 186 to 470 (over a darker band). Nothing stands
// in the demo's water, and the coral stays low and dim under deeper water
// where the texts run.
Image instructionScreen()
{
    Image img(fullWidth, fullHeight);
    water(img, introPlace);
    Context cr(img);
    shafts(cr, fullWidth, fullHeight, 11, 1.0);
    motes(cr, fullWidth, fullHeight, 11, introPlace.haze, 90);
    cairo_push_group(cr);
    cairo_translate(cr, 0, fullHeight);
    cairo_scale(cr, 1, 0.6);
    cairo_translate(cr, 0, -fullHeight);
    coralProps(cr, fullWidth, fullHeight);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.8);
    darkBand(cr, 140, 500, 0.5);
    bubblesRising(cr, fullWidth, fullHeight, 12, 5);
    cairo_move_to(cr, -20, 200);
    cairo_curve_to(cr, 40, 185, 10, 110, 40, 80);
    cairo_curve_to(cr, 55, 62, 62, 48, 66, 30);
    moray(cr, 64, 36);
    // No name here: the whole picture fades out over the first level. Up at
    // the surface on the right, the hull of the boat the dive starts from,
    // its anchor line hanging down past the page-2 title's height; on page
    // 1 the brass band covers the hull's keel.
    cairo_move_to(cr, 430, 0);
    cairo_curve_to(cr, 470, 30, 560, 38, 640, 36);
    cairo_curve_to(cr, 690, 34, 720, 22, 736, 12);
    cairo_line_to(cr, 736, 0);
    cairo_close_path(cr);
    verticalFill(cr, 0, 38, hex(0x0c3450), hex(0x05182a), 0.9);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 700, 24);
    cairo_curve_to(cr, 704, 80, 698, 130, 702, 160);
    set(cr, hex(0x8aa4b4), 0.85);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 702, 176);
    cairo_scale(cr, 1.3, 1.3);
    cairo_set_line_width(cr, 3.5);
    set(cr, hex(0x7a90a0), 0.95);
    cairo_arc(cr, 0, -12, 4, 0, 2 * pi);
    cairo_stroke(cr);
    cairo_move_to(cr, 0, -8);
    cairo_line_to(cr, 0, 14);
    cairo_move_to(cr, -9, -2);
    cairo_line_to(cr, 9, -2);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 2, 13, 0.15 * pi, 0.85 * pi);
    cairo_stroke(cr);
    cairo_restore(cr);
    // a small shoal passing above the text column, left of the demo's water
    Dice d(23);
    for (int k = 0; k < 9; ++k) {
        double x = 150 + k * 20 + d.range(-6, 6), y = 70 + (k % 3) * 22 + d.range(-5, 5);
        double len = d.range(13, 20);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, len / 2, len / 5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
        cairo_restore(cr);
        cairo_move_to(cr, x - len * 0.45, y);
        cairo_line_to(cr, x - len * 0.75, y - len * 0.22);
        cairo_line_to(cr, x - len * 0.75, y + len * 0.22);
        cairo_close_path(cr);
        set(cr, hex(0x0a3a5a), 0.8);
        cairo_fill(cr);
        glow(cr, x + len * 0.25, y - len * 0.05, 1.2, hex(0xb0e0f0), 0.7);
    }
    grain(img, 0.02, 11);
    return img;
}

Image overpiece()
{
    // A riveted brass bar over the top of the demo (x 412.. on screen). The
    // screen draws it in front of everything and then the submarine, shots
    // and bonuses behind it, so its whole rectangle hides them: it stays a
    // thin band where the rising torpedoes pass out of sight.
    Image img(overpieceWidth, overpieceHeight);
    Context cr(img);
    const double x0 = 6, x1 = overpieceWidth - 6, y0 = 28, y1 = 56, r = 10;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.82, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.62, 0.45, 0.18);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.85, 0.68, 0.3);
    roundedRect(cr, x0, y0, x1 - x0, y1 - y0, r);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 2);
    set(cr, hex(0x3a2408), 0.9);
    cairo_stroke(cr);
    // glint along the top edge
    set(cr, hex(0xffffff), 0.3);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x0 + r, y0 + 4);
    cairo_line_to(cr, x1 - r, y0 + 4);
    cairo_stroke(cr);
    // soft shadow under the bar
    cairo_pattern_t* shadow = cairo_pattern_create_linear(0, y1, 0, overpieceHeight);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0.05, 0.12, 0.45);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0.05, 0.12, 0);
    cairo_rectangle(cr, x0 + 4, y1 + 1, (x1 - x0) - 8, overpieceHeight - y1 - 1);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
    // rivets
    for (double t = 0.04; t < 1.0; t += 0.115) {
        cairo_arc(cr, x0 + t * (x1 - x0), (y0 + y1) / 2, 3.2, 0, 2 * pi);
        set(cr, hex(0xfff0c0), 0.9);
        cairo_fill(cr);
    }
    return img;
}

Image waterSkyGradient()
{
    Image img(32, 1216);
    shade(img, [](int, int y) {
        Rgb c;
        if (y < 600) {
            double t = y / 600.0;
            c = mix(hex(0x1a4a9a), hex(0xbfe8ff), std::pow(t, 1.6));
        } else if (y < 604) {
            c = hex(0xeafcff);
        } else {
            double t = (y - 604) / 612.0;
            c = mix(hex(0x3fb8d0), hex(0x041a3a), std::pow(t, 0.7));
        }
        return Pixel{c, 1};
    });
    return img;
}

Image floatShadow()
{
    Image img(128, 128);
    shade(img, [](int x, int y) {
        double dx = (x - 63.5) / 64, dy = (y - 63.5) / 64;
        double r = std::sqrt(dx * dx + dy * dy);
        double fall = std::max(0.0, 1 - r);
        double ripple = 0.6 + 0.4 * std::cos(r * 26);
        double a = std::pow(fall, 1.2) * ripple * 0.8;
        Rgb c = mix(hex(0x02162a), hex(0x9ae8ff), std::max(0.0, std::cos(r * 26)) * 0.5 * fall);
        return Pixel{c, a};
    });
    return img;
}

} // namespace

void addBackdrops(PictureBook& book)
{
    struct Level {
        const char* name;
        const Place& place;
        void (*props)(cairo_t*, double, double);
    };
    for (const Level& level :
         {Level{"background_05", harbour, harbourProps}, Level{"background_01", coral, coralProps},
          Level{"background_03", ruins, ruinsProps}, Level{"background_02", wreck, wreckProps},
          Level{"background_04", depths, depthsProps}}) {
        auto backdrop = std::make_shared<Backdrop>(level.place, level.props);
        book.add(std::string(level.name) + ".jpg",
                 [backdrop] { return copyOf(backdrop->image()); });
        book.add(std::string(level.name) + "_sway.jpg",
                 [backdrop] { return sway(backdrop->place(), backdrop->image()); });
    }
    book.add("intro_screen.jpg", introScreen, Pack::Title);
    book.add("intro_screen.jpg", instructionScreen, Pack::Game);
    book.add("intro_screen_overpiece.jpg", overpiece);
    book.add("water_sky_gradient.jpg", waterSkyGradient);
    book.add("floatshadow.jpg", floatShadow);
}

} // namespace brinzel::content
