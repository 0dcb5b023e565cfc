/*
 * Turns premultiplied 32-bit images into JPEG or PNG bytes held in memory. The JPEG path divides
 * the alpha out into floats, fills the colour of invisible pixels from their neighbours and
 * compresses line by line. The PNG paths build a tightly packed 8-bit buffer, either alpha alone
 * or straight RGBA, and share one writer. JPEG carries no alpha, so a picture that needs it takes
 * a second file from encodeAlphaPng.
 */
#include "PictureWriter.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace brinzel::content
{

namespace
{

// Both arrays run row by row from the top, with pixel i at rgb[i * 3] and alpha[i]. Colours are
// floats from 0 to 255, so rounding waits until the JPEG lines are written.
struct Straight {
    std::vector<float> rgb; // 3 per pixel
    std::vector<std::uint8_t> alpha;
};

Straight unpremultiply(const Image& image)
{
    const int w = image.width(), h = image.height();
    Straight s;
    s.rgb.assign(static_cast<size_t>(w) * h * 3, 0.0f);
    s.alpha.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = image.row(y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x];
            unsigned a = p >> 24;
            size_t i = static_cast<size_t>(y) * w + x;
            s.alpha[i] = static_cast<std::uint8_t>(a);
            // A fully transparent pixel has no colour to recover and would divide by zero; it
            // stays black until bleed() fills it.
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c) {
                unsigned v = (p >> (16 - 8 * c)) & 255;
                // Stored 64 at alpha 128 gives 127.5. The cap catches a colour stored larger than
                // its alpha.
                s.rgb[i * 3 + c] = std::min(255.0f, v * 255.0f / a);
            }
        }
    }
    return s;
}

// Spreads colour from visible pixels into invisible ones, a few pixels deep,
// then gives the rest the average visible colour.
void bleed(Straight& s, int w, int h)
{
    std::vector<std::uint8_t> known(s.alpha.size());
    double sum[3] = {0, 0, 0};
    size_t count = 0;
    for (size_t i = 0; i < known.size(); ++i) {
        known[i] = s.alpha[i] > 0;
        if (known[i]) {
            for (int c = 0; c < 3; ++c) sum[c] += s.rgb[i * 3 + c];
            ++count;
        }
    }
    // With every pixel visible there is nothing to fill.
    if (count == known.size()) return;
    for (int pass = 0; pass < 8; ++pass) {
        // Newly filled pixels are marked in a copy, so each pass reads only colours known before
        // it and the fill grows one pixel per pass in all directions. Marking them in known would
        // smear colour along the scan order.
        std::vector<std::uint8_t> next = known;
        bool changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = static_cast<size_t>(y) * w + x;
                if (known[i]) continue;
                float acc[3] = {0, 0, 0};
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                        size_t j = static_cast<size_t>(yy) * w + xx;
                        if (!known[j]) continue;
                        for (int c = 0; c < 3; ++c) acc[c] += s.rgb[j * 3 + c];
                        ++n;
                    }
                if (n) {
                    for (int c = 0; c < 3; ++c) s.rgb[i * 3 + c] = acc[c] / n;
                    next[i] = 1;
                    changed = true;
                }
            }
        known.swap(next);
        if (!changed) break;
    }
    // What lies more than 8 pixels from anything visible gets the flat average. An image with no
    // visible pixel has count 0 and becomes black.
    for (size_t i = 0; i < known.size(); ++i)
        if (!known[i])
            for (int c = 0; c < 3; ++c)
                s.rgb[i * 3 + c] = count ? static_cast<float>(sum[c] / count) : 0.0f;
}

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The bytes already sit in memory, so there is nothing to flush. It still has to be passed, as
// libpng would replace a null flush with its default, which treats the io pointer as a FILE.
void pngFlush(png_structp) {}

Bytes writePng(int w, int h, int channels, const std::vector<std::uint8_t>& pixels)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot start a PNG");
    }
    // An error in the libpng calls below jumps back here; the structs are released before the
    // exception leaves.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write a PNG");
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // Rows follow each other without padding, so the stride is w * channels bytes.
    for (int y = 0; y < h; ++y)
        png_write_row(png,
                      const_cast<png_bytep>(pixels.data() + static_cast<size_t>(y) * w * channels));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

Bytes encodeJpeg(const Image& image, int quality)
{
    const int w = image.width(), h = image.height();
    Straight s = unpremultiply(image);
    bleed(s, w, h);

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error handler goes in before jpeg_create_compress, which can already report errors.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates and grows the output itself; this function
    // then owns it and must free it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also reset the
    // quantisation tables, so the quality follows.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> line(static_cast<size_t>(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        size_t base = static_cast<size_t>(cinfo.next_scanline) * w * 3;
        // Adding 0.5 makes the cast round to nearest: 127.5 becomes 128, and 255.5 is clamped to
        // 255.
        for (size_t i = 0; i < line.size(); ++i)
            line[i] = static_cast<JSAMPLE>(std::clamp(s.rgb[base + i] + 0.5f, 0.0f, 255.0f));
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Finishing writes out the last data and sets buffer and size, so they are read only
    // afterwards. Destroying the compressor leaves the buffer alone.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes encodeAlphaPng(const Image& image)
{
    const int w = image.width(), h = image.height();
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = image.row(y);
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = static_cast<std::uint8_t>(row[x] >> 24);
    }
    return writePng(w, h, 1, px);
}

Bytes encodeRgbaPng(const Image& image)
{
    const int w = image.width(), h = image.height();
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = image.row(y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x];
            unsigned a = p >> 24;
            std::uint8_t* o = &px[(static_cast<size_t>(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c) {
                unsigned v = (p >> (16 - 8 * c)) & 255;
                // Adding a / 2 rounds the integer division: 64 at alpha 128 gives (16320 + 64) /
                // 128 = 128. Transparent pixels become plain zero, with no bleeding.
                o[c] = static_cast<std::uint8_t>(a ? std::min(255u, (v * 255 + a / 2) / a) : 0);
            }
            o[3] = static_cast<std::uint8_t>(a);
        }
    }
    return writePng(w, h, 4, px);
}

} // namespace brinzel::content
