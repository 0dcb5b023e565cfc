// The small drawing toolkit the picture groups share: colours, shapes,
// glows, seeded noise and per-pixel shading.
#pragma once

#include "Image.h"

#include <cairo.h>

#include <cstdint>
#include <functional>

namespace brinzel::content::paint
{

inline constexpr double pi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

Rgb hex(std::uint32_t rrggbb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb c, double k);

void set(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A soft radial glow fading to nothing at the radius.
void glow(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha);
// Fills the current path with a vertical gradient from top to bottom colour.
void verticalFill(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0);
// A translucent, glossy sphere: rim, inner shade and highlights.
void bubble(cairo_t* cr, double x, double y, double rx, double ry, double alpha);
// A five-pointed star path.
void starPath(cairo_t* cr, double x, double y, double outer, double inner, int points, double turn);

// Deterministic pseudo-random numbers for the generator (not std::rand,
// whose sequence the C library may change).
class Dice
{
public:
    explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    std::uint32_t next();
    double uniform(); // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint32_t state_;
};

// Value noise in [0, 1], periodic with the given period (in lattice cells)
// so textures built from it tile.
double noise(double x, double y, int period, std::uint32_t seed);
double fbm(double x, double y, int period, int octaves, std::uint32_t seed);
// Bright, thin, web-like caustic lines in [0, 1]; periodic over 1 x 1.
double caustic(double u, double v, double phase);
// The same lattice as broad, soft bands of light in [0, 1], brightest where
// the lines would be; softness 1 is about three times as wide as caustic().
double softCaustic(double u, double v, double phase, double softness);

// Runs shade(x, y) for every pixel; it returns straight (not premultiplied)
// colour and alpha.
struct Pixel {
    Rgb c;
    double a;
};
void shade(Image& image, const std::function<Pixel(int x, int y)>& fn);
// Adds a faint film grain so large gradients do not band in JPEG.
void grain(Image& image, double amount, std::uint32_t seed);

} // namespace brinzel::content::paint
