/*
 * Owns one cairo surface through construction, moves and destruction, and gives direct access to
 * its pixel memory. Direct writers call row, change pixels, then call markDirty before cairo draws
 * again.
 */
#include "Image.h"

#include <stdexcept>
#include <utility>

namespace brinzel::content
{

Image::Image(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
{
    // Cairo reports failure through a status, not a null pointer.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a picture surface");
}

Image::~Image()
{
    if (surface_) cairo_surface_destroy(surface_);
}

// The source is left empty with a null surface, which the destructor skips.
Image::Image(Image&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      surface_(std::exchange(other.surface_, nullptr))
{
}

Image& Image::operator=(Image&& other) noexcept
{
    // Without this test, self-assignment would destroy the surface being kept.
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        surface_ = std::exchange(other.surface_, nullptr);
    }
    return *this;
}

std::uint32_t* Image::row(int y)
{
    // Finishes pending cairo drawing so that memory holds the current picture.
    cairo_surface_flush(surface_);
    auto* data = cairo_image_surface_get_data(surface_);
    // The stride counts bytes and may include padding, so the offset is applied before the cast to
    // pixels.
    return reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface_));
}

const std::uint32_t* Image::row(int y) const
{
    cairo_surface_flush(surface_);
    auto* data = cairo_image_surface_get_data(surface_);
    return reinterpret_cast<const std::uint32_t*>(data +
                                                  y * cairo_image_surface_get_stride(surface_));
}

std::uint32_t Image::pixel(int x, int y) const
{
    return row(y)[x];
}

void Image::markDirty()
{
    cairo_surface_mark_dirty(surface_);
}

} // namespace brinzel::content
