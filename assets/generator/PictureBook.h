// Which code draws which picture of the content table.
#pragma once

#include "ContentTable.h"
#include "Image.h"
#include "Paint.h"

#include <cairo.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace brinzel::content
{

// Draws one frame into a cell whose origin is the frame's top left.
using FrameFn = std::function<void(cairo_t* cr, int frame, int frames, double w, double h)>;

class PictureBook
{
public:
    // A picture drawn as a whole; its size must match the table. A picture
    // listed once per pack is drawn by one maker per pack.
    void add(std::string_view name, std::function<Image()> make, Pack pack = Pack::Both);
    // A sheet (or a one-frame picture) drawn frame by frame.
    void addFrames(std::string_view name, FrameFn fn);

    const std::map<std::string, std::function<Image()>, std::less<>>& makers() const
    {
        return makers_;
    }

    // The maker of a table entry.
    const std::function<Image()>& maker(const PictureEntry& e) const;

    static const PictureEntry& entry(std::string_view name, Pack pack = Pack::Both);
    // Columns the sheet of an entry is laid out in.
    static int columns(const PictureEntry& e);
    static Image drawFrames(const PictureEntry& e, const FrameFn& fn);

private:
    static std::string key(std::string_view name, Pack pack);

    std::map<std::string, std::function<Image()>, std::less<>> makers_;
};

// The picture groups; each registers its pictures.
void addBackdrops(PictureBook& book);
void addSprites(PictureBook& book);
void addVessels(PictureBook& book);
void addEel(PictureBook& book);
void addPanels(PictureBook& book);
void addSeaMap(PictureBook& book);
void addFinale(PictureBook& book);

// The yellow submarine from the side, nose right, 2 units long, centred on
// the origin; shared by the pictures that show it.
void sideSubmarine(cairo_t* cr, double bubbleAlpha);
// The large submarine surfaced, as the level transitions show it: frame 10
// of "submarine_anim.jpg" with frame 4 of "submarine_surface.jpg" over it,
// in a cell of w x h.
void surfacedSubmarine(cairo_t* cr, double w, double h);

// A wrecked boat, drawn in the current coordinates: a four-cornered hull of
// the wood's colour and a bare mast of it standing from the deck. The level
// sign and the sea map show it at their own sizes.
struct Wreck {
    struct Point {
        double x, y;
    };
    Point hull[4]; // the corners, in drawing order
    paint::Rgb wood;
    double mastWidth;
    Point mastFoot, mastTop;
};
void wreckedBoat(cairo_t* cr, const Wreck& wreck);

// The desktop icon (256 x 256), not part of any pack.
Image drawIcon();

} // namespace brinzel::content
