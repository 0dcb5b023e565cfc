/*
 * Sorts pictures into a grid of labelled cells, 4 across and 4 down, and saves each full or
 * partial grid as one PNG page. A picture with several frames first goes through rewrap, whose
 * result then stands in for it. Each cell is painted back to front: checkerboard, scaled picture,
 * label. The labels need DisplayFont loaded beforehand, as DisplayFont::use throws without it.
 */
#include "ContactSheet.h"

#include "DisplayFont.h"
#include "Paint.h"
#include "PictureWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace brinzel::content
{

namespace
{

constexpr int pageWidth = 1600;
constexpr int cellWidth = 400;
constexpr int cellHeight = 330;
constexpr int perRow = pageWidth / cellWidth;
constexpr int rowsPerPage = 4;

// The last square in a row or column is trimmed to the picture, so a width of 20 gives squares of
// 8, 8 and 4.
void checker(cairo_t* cr, double x, double y, double w, double h)
{
    for (int j = 0; j * 8 < h; ++j)
        for (int i = 0; i * 8 < w; ++i) {
            double v = ((i + j) % 2) ? 0.32 : 0.42;
            cairo_set_source_rgb(cr, v, v, v + 0.04);
            cairo_rectangle(cr, x + i * 8, y + j * 8, std::min(8.0, w - i * 8),
                            std::min(8.0, h - j * 8));
            cairo_fill(cr);
        }
}

// Copies the frames, read row by row, into a roughly square block. The image must be at least one
// frame wide, because srcCols is a divisor below.
Image rewrap(const Shown& s)
{
    int srcCols = s.image->width() / s.frameWidth;
    // Sixteen 64 x 64 frames give sqrt(16) = 4 columns and 4 rows, a block of 264 x 264 with
    // margins.
    int cols = std::max(
        1, static_cast<int>(std::ceil(std::sqrt(s.frames * double(s.frameHeight) / s.frameWidth))));
    // Two frames of 10 x 100 would ask for 5 columns; the cap at 2 avoids empty ones.
    cols = std::min(cols, s.frames);
    int rows = (s.frames + cols - 1) / cols;
    Image out(cols * (s.frameWidth + 2), rows * (s.frameHeight + 2));
    Context cr(out);
    for (int i = 0; i < s.frames; ++i) {
        double sx = (i % srcCols) * s.frameWidth, sy = (i / srcCols) * s.frameHeight;
        double dx = (i % cols) * (s.frameWidth + 2) + 1, dy = (i / cols) * (s.frameHeight + 2) + 1;
        cairo_save(cr);
        cairo_rectangle(cr, dx, dy, s.frameWidth, s.frameHeight);
        cairo_clip(cr);
        // The offset brings the frame's corner to (dx, dy); the clip keeps its neighbours out.
        cairo_set_source_surface(cr, s.image->surface(), dx - sx, dy - sy);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    return out;
}

} // namespace

void writeContactSheets(const std::vector<Shown>& pictures, const std::string& folder)
{
    const size_t perPage = perRow * rowsPerPage;
    for (size_t first = 0, page = 1; first < pictures.size(); first += perPage, ++page) {
        size_t count = std::min(perPage, pictures.size() - first);
        // Rounded up, so the last page is only as tall as needed: 18 pictures leave 2 for page 2,
        // one row of 330 pixels.
        int rows = static_cast<int>((count + perRow - 1) / perRow);
        Image sheet(pageWidth, rows * cellHeight);
        Context cr(sheet);
        cairo_set_source_rgb(cr, 0.1, 0.12, 0.16);
        cairo_paint(cr);
        for (size_t k = 0; k < count; ++k) {
            const Shown& shown = pictures[first + k];
            const std::string& name = shown.name;
            // Declared outside the branch because image may point to it until the cell is painted.
            Image wrapped;
            const Image* image = shown.image;
            if (shown.frames > 1) {
                wrapped = rewrap(shown);
                image = &wrapped;
            }
            double cx = static_cast<double>(k % perRow) * cellWidth;
            double cy = static_cast<double>(k / perRow) * cellHeight;
            double boxW = cellWidth - 20, boxH = cellHeight - 40;
            // Fits the 380 x 290 box but enlarges at most fourfold: 32 x 32 becomes 128 x 128.
            double s = std::min({boxW / image->width(), boxH / image->height(), 4.0});
            double w = image->width() * s, h = image->height() * s;
            double x = cx + 10 + (boxW - w) / 2, y = cy + 10 + (boxH - h) / 2;
            checker(cr, x, y, w, h);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, image->surface(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr),
                                     s < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            char label[160];
            std::snprintf(label, sizeof label, "%s  %dx%d x%d", name.c_str(), shown.frameWidth,
                          shown.frameHeight, shown.frames);
            DisplayFont::use(cr);
            cairo_set_font_size(cr, 13);
            cairo_set_source_rgb(cr, 0.9, 0.92, 0.95);
            cairo_move_to(cr, cx + 10, cy + cellHeight - 12);
            cairo_show_text(cr, label);
        }
        char file[64];
        std::snprintf(file, sizeof file, "/contact_sheet_%02zu.png", page);
        Bytes png = encodeRgbaPng(sheet);
        std::ofstream out(folder + file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        // A failed open also ends up here, since the stream stays failed through the write.
        if (!out) throw std::runtime_error("cannot write contact sheet " + folder + file);
    }
}

} // namespace brinzel::content
