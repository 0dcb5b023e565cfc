// An owned cairo ARGB32 surface (premultiplied alpha) that pictures are
// drawn into before they are written out.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace brinzel::content
{

class Image
{
public:
    Image() = default;
    Image(int width, int height);
    ~Image();
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_surface_t* surface() const { return surface_; }
    // A fresh drawing context; the caller destroys it (see Context).
    cairo_t* context() const { return cairo_create(surface_); }
    // Pixel in premultiplied ARGB; flushes pending drawing first.
    std::uint32_t pixel(int x, int y) const;
    std::uint32_t* row(int y);
    const std::uint32_t* row(int y) const;
    void markDirty();

private:
    int width_ = 0;
    int height_ = 0;
    cairo_surface_t* surface_ = nullptr;
};

// Scope guard around cairo_t so drawing code cannot leak contexts.
class Context
{
public:
    explicit Context(const Image& image) : cr_(image.context()) {}
    ~Context() { cairo_destroy(cr_); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    operator cairo_t*() const { return cr_; }

private:
    cairo_t* cr_;
};

} // namespace brinzel::content
