#include "PictureBook.h"

#include <algorithm>
#include <stdexcept>

namespace brinzel::content {

const PictureEntry& PictureBook::entry(std::string_view name)
{
    for (const auto& e : pictures)
        if (e.name == name)
            return e;
    throw std::runtime_error("no such picture in the table: " + std::string(name));
}

int PictureBook::columns(const PictureEntry& e)
{
    if (e.kind != Kind::Sheet)
        return 1;
    // Rows no wider than 1024 pixels keep sheets compact and easy to view.
    int cols = std::max(1, 1024 / e.frameWidth);
    return std::min(cols, e.frames);
}

Image PictureBook::drawFrames(const PictureEntry& e, const FrameFn& fn)
{
    int cols = columns(e);
    int rows = (e.frames + cols - 1) / cols;
    Image image(cols * e.frameWidth, rows * e.frameHeight);
    Context cr(image);
    for (int i = 0; i < e.frames; ++i) {
        cairo_save(cr);
        cairo_translate(cr, (i % cols) * e.frameWidth, (i / cols) * e.frameHeight);
        cairo_rectangle(cr, 0, 0, e.frameWidth, e.frameHeight);
        cairo_clip(cr);
        fn(cr, i, e.frames, e.frameWidth, e.frameHeight);
        cairo_restore(cr);
    }
    return image;
}

void PictureBook::add(std::string_view name, std::function<Image()> make)
{
    const PictureEntry& e = entry(name);
    makers_[std::string(name)] = [make = std::move(make), &e]() {
        Image image = make();
        if (e.kind != Kind::Sheet && (image.width() != e.frameWidth || image.height() != e.frameHeight))
            throw std::runtime_error("picture drawn at the wrong size: " + std::string(e.name));
        return image;
    };
}

void PictureBook::addFrames(std::string_view name, FrameFn fn)
{
    const PictureEntry& e = entry(name);
    makers_[std::string(name)] = [fn = std::move(fn), &e]() { return drawFrames(e, fn); };
}

} // namespace brinzel::content
