/*
 * Ties entries of the content table to the code that draws them, and lays frames out on sheets.
 * Registering looks the entry up at once, so an unknown name throws there, but it only stores a
 * closure under a string key. Drawing and the size check wait until a caller runs what maker()
 * returns. The closures hold references to table entries, which must stay in place for as long as
 * the closures are used.
 */
#include "PictureBook.h"

#include <algorithm>
#include <stdexcept>

namespace brinzel::content
{

// Pack::Both matches an entry of either pack, and the first in table order wins.
const PictureEntry& PictureBook::entry(std::string_view name, Pack pack)
{
    for (const auto& e : pictures)
        if (e.name == name && (pack == Pack::Both || e.pack == pack)) return e;
    throw std::runtime_error("no such picture in the table: " + std::string(name));
}

std::string PictureBook::key(std::string_view name, Pack pack)
{
    switch (pack) {
        case Pack::Title:
            return std::string(name) + " (title pack)";
        case Pack::Game:
            return std::string(name) + " (game pack)";
        case Pack::Both:
            break;
    }
    return std::string(name);
}

const std::function<Image()>& PictureBook::maker(const PictureEntry& e) const
{
    auto it = makers_.find(key(e.name, e.pack));
    // A maker registered with Pack::Both sits under the bare name and serves an entry whose pack
    // has no maker of its own.
    if (it == makers_.end()) it = makers_.find(e.name);
    if (it == makers_.end()) throw std::runtime_error("nothing draws " + key(e.name, e.pack));
    return it->second;
}

int PictureBook::columns(const PictureEntry& e)
{
    if (e.kind != Kind::Sheet) return 1;
    // The game counts every slot of the grid as a frame and animates through
    // all of them, so the grid holds exactly the frames: as many columns as
    // divide the count and fit 1024 pixels (a prime count stands in a column).
    int cols = 1;
    // Divisors rise, so the largest that fits stays: 12 frames 200 wide take 4 columns (800),
    // since 6 would need 1200.
    for (int d = 2; d <= e.frames; ++d)
        if (e.frames % d == 0 && d * e.frameWidth <= 1024) cols = d;
    return cols;
}

Image PictureBook::drawFrames(const PictureEntry& e, const FrameFn& fn)
{
    int cols = columns(e);
    int rows = (e.frames + cols - 1) / cols;
    Image image(cols * e.frameWidth, rows * e.frameHeight);
    Context cr(image);
    for (int i = 0; i < e.frames; ++i) {
        // Save and restore drop the cell's shift and clip again; without them both would pile up
        // from frame to frame.
        cairo_save(cr);
        cairo_translate(cr, (i % cols) * e.frameWidth, (i / cols) * e.frameHeight);
        cairo_rectangle(cr, 0, 0, e.frameWidth, e.frameHeight);
        cairo_clip(cr);
        fn(cr, i, e.frames, e.frameWidth, e.frameHeight);
        cairo_restore(cr);
    }
    return image;
}

void PictureBook::add(std::string_view name, std::function<Image()> make, Pack pack)
{
    const PictureEntry& e = entry(name, pack);
    makers_[key(name, pack)] = [make = std::move(make), &e]() {
        Image image = make();
        if (e.kind != Kind::Sheet &&
            (image.width() != e.frameWidth || image.height() != e.frameHeight))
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
