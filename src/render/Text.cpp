/*
 * Rasterises a font through FreeType into square cells of a frame set, then measures and draws
 * UTF-8 strings with them. Loading fills a map from character to glyph, which holds the frame to
 * draw, its offset from the pen and its advance. Measuring and drawing walk the UTF-16 form of a
 * string through that map and skip characters without an entry, so both agree on width. The
 * helpers for centring and wrapping rest on those two methods, and drawing does nothing until the
 * frames exist.
 */
#include "render/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/Utf8.h"
#include "render/GlyphCoverage.h"
#include "resources/Parcel.h"
#include "common/KestruneException.h"

namespace kestrune {

namespace {

std::u16string buildCharacterSet() {
  static const char16_t ranges[][2] = {{0x20, 0x7E},   {0xA2, 0xA7},   {0xA9, 0xA9},   {0xAB, 0xAB},    {0xAE, 0xAE},
                                       {0xB5, 0xB5},   {0xBA, 0xBB},   {0xC0, 0xDD},   {0xDF, 0xF6},    {0xF8, 0x107},
                                       {0x10C, 0x10E}, {0x110, 0x110}, {0x112, 0x113}, {0x116, 0x116},  {0x118, 0x11B},
                                       {0x11E, 0x11F}, {0x122, 0x123}, {0x136, 0x148}, {0x14C, 0x14D},  {0x152, 0x15B},
                                       {0x15E, 0x164}, {0x172, 0x173}, {0x178, 0x17E}, {0x20AC, 0x20AC}};
  std::u16string out;
  // Both ends of a range are included: 0x20 to 0x7E gives 95 characters. A range must end below
  // 0xFFFF, or c would wrap to 0 and the loop would not stop.
  for (const auto& r : ranges)
    for (char16_t c = r[0]; c <= r[1]; ++c) out += c;
  return out;
}

FT_Library lib(void* handle) { return static_cast<FT_Library>(handle); }

}  // namespace

const std::u16string& Text::characterSet() {
  static const std::u16string set = buildCharacterSet();
  return set;
}

Text::Text(TextureRepository& repository, platform::Device& device, DrawBuffer* drawBuffer, const std::string& fontName,
           int pixelSize, const Parcel* parcel, int group)
    : fontName(fontName),
      parcel(parcel),
      drawBuffer(drawBuffer),
      group(group),
      size(pixelSize),
      repository(repository),
      device(device) {
  FT_Library handle = nullptr;
  const FT_Error error = FT_Init_FreeType(&handle);
  if (error) throw KestruneException("Text", 29, "font init error", error);
  library = handle;
}

Text::~Text() {
  frames.reset();
  if (library) FT_Done_FreeType(lib(library));
}

void Text::load() {
  if (!parcel) throw KestruneException("Text", 50, "no parcel");
  // FreeType reads a memory face from the caller's buffer without copying it, so the bytes have to
  // outlive the face.
  fontBytes = parcel->read(fontName);
  FT_Face face = nullptr;
  FT_Error error = FT_New_Memory_Face(lib(library), fontBytes.data(), fontBytes.size(), 0, &face);
  if (error == FT_Err_Unknown_File_Format) throw KestruneException("Text", 57, "unknown font format");
  if (error) throw KestruneException("Text", 61, "font load error", error);
  // Closes the face on the normal way out and on the throws below.
  struct FaceCloser {
    FT_Face face;
    ~FaceCloser() { FT_Done_Face(face); }
  } closer{face};
  error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  if (error) throw KestruneException("Text", 67, "font error", error);

  const int d = size + 8;
  frames = std::make_unique<FrameSet>("<<not-set>>", parcel, group, d, d, device, repository);
  frames->setAlpha(true);
  frames->setUploadNow(false);
  frames->setPivotMode(FrameSet::PivotTopLeft);
  frames->setPivot(0.0f, 0.0f);
  frames->setDrawBuffer(drawBuffer);
  const std::size_t cellSize = static_cast<std::size_t>(d) * static_cast<std::size_t>(d);
  std::vector<std::uint32_t> cell(cellSize);
  // A cell is white wherever it is not transparent, so its alpha bytes are
  // all of it: identical cells are found by those bytes themselves (at most
  // 240 of them, d x d bytes each, while the font loads).
  std::string alphas(cellSize, '\0');
  std::unordered_map<std::string, int> seen;

  for (char16_t c : characterSet()) {
    // A character that fails to load gets no map entry and the rest of the font still loads.
    if (FT_Load_Char(face, c, FT_LOAD_RENDER)) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (!GlyphCoverage::supported(bm))
      throw KestruneException(
          "Text", 80, "unsupported glyph bitmap",
          KestruneException::Detail{fontName + ", pixel mode " + std::to_string(static_cast<int>(bm.pixel_mode))});
    const std::vector<unsigned char> coverage = GlyphCoverage::read(bm);
    std::fill(alphas.begin(), alphas.end(), '\0');
    // Rows are not clipped: a wide glyph runs on into the next cell row, as
    // long as it stays inside the cell.
    for (unsigned r = 0; r < bm.rows; ++r)
      for (unsigned col = 0; col < bm.width; ++col) {
        const unsigned char v = coverage[static_cast<std::size_t>(r) * bm.width + col];
        if (v == 0) continue;
        // The bitmap starts 8 rows down and 4 columns in. With d = 24 its first pixel has index 8
        // * 24 + 4 = 196, and column 20 of that row has index 216, the start of cell row 9.
        const long long index = (8LL + r) * d + 4 + col;
        if (index < 0 || index >= static_cast<long long>(cellSize)) continue;
        alphas[static_cast<std::size_t>(index)] = static_cast<char>(v);
      }
    Glyph g;
    // The -1 is a placeholder until addFrame returns the real number; a later identical cell finds
    // that number here and keeps it as its alias.
    const auto [known, fresh] = seen.try_emplace(alphas, -1);
    if (fresh) {
      for (std::size_t i = 0; i < cellSize; ++i) {
        const auto a = static_cast<std::uint32_t>(static_cast<unsigned char>(alphas[i]));
        cell[i] = a != 0 ? (a << 24) | 0xFFFFFFu : 0u;
      }
      g.frame = frames->addFrame(cell.data(), d, d);
      known->second = g.frame;
    } else {
      g.alias = known->second;
    }
    // These offsets undo the cell margins. Horizontally, the pen starts 4 right of p.x and the ink
    // sits 4 into the cell, so 4 + (bitmap_left - 8) + 4 leaves bitmap_left. Vertically, the extra
    // 8 cancels the 8 empty rows above the ink.
    g.left = slot->bitmap_left - 8;
    g.top = slot->bitmap_top + 8;
    // FreeType gives advances in 64ths of a pixel, so 704 becomes 11.0.
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    glyphs[c] = g;
  }
  loaded = true;
}

const Text::Glyph* Text::glyph(char16_t c) const {
  auto it = glyphs.find(c);
  return it == glyphs.end() ? nullptr : &it->second;
}

// A line's width is the sum of its advances, not the extent of its ink. The last line has no line
// feed after it, so it is compared at the return, where the fraction is cut off; an empty string
// gives 0.
int Text::measure(const std::string& utf8, float scale) const {
  float widest = 0.0f, line = 0.0f;
  for (char16_t c : utf8ToUtf16(utf8)) {
    if (c == 10) {
      widest = std::max(widest, line);
      line = 0.0f;
      continue;
    }
    const Glyph* g = glyph(c);
    if (!g) continue;
    line += scale * (fixedAdvance != -1 ? static_cast<float>(fixedAdvance) : g->advance);
  }
  return static_cast<int>(std::max(widest, line));
}

void Text::draw(const std::string& utf8, const DrawParams& p) const {
  if (!frames) return;
  float pen = p.x + 4.0f * p.scaleX;
  float baseline = p.y;
  for (char16_t c : utf8ToUtf16(utf8)) {
    if (c == 10) {
      baseline += static_cast<float>(size) * p.scaleY;
      pen = p.x + 4.0f * p.scaleX;
      continue;
    }
    const Glyph* g = glyph(c);
    if (!g) continue;
    DrawParams q = p;
    q.frame = g->drawnFrame();
    q.x = pen + static_cast<float>(g->left) * p.scaleX;
    q.y = baseline - static_cast<float>(g->top) * p.scaleY;
    frames->draw(q);
    pen += p.scaleX * (fixedAdvance != -1 ? static_cast<float>(fixedAdvance) : g->advance);
  }
}

void Text::drawText(const std::string& utf8, float x, float y, float red, float green, float blue, float alpha) const {
  DrawParams p;
  p.x = x;
  p.y = y;
  p.red = red;
  p.green = green;
  p.blue = blue;
  p.alpha = alpha;
  p.depth = 0.5f;
  p.scaleX = p.scaleY = 1.0f;
  p.rotation = 0.0f;
  p.blend = 0;
  draw(utf8, p);
}

void drawInWidth(const std::string& s, int width, DrawParams p, const Text& font, bool centring) {
  // Text wider than the width gets a negative shift and sticks out on both sides: width 100 and
  // text 130 move it by -15.
  if (centring) p.x += static_cast<float>((width - font.measure(s, 1.0f)) / 2);
  font.draw(s, p);
}

// Line feeds and tabs count as plain word separators here, so they don't force a new line, and a
// run of separators shrinks to one space.
void drawWrapped(DrawParams p, const Text& font, const std::string& s, int width) {
  const int space = font.measure(" ", 1.0f);
  std::vector<std::string> words;
  std::string word;
  for (char ch : s) {
    if (ch == ' ' || ch == '\t' || ch == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  if (!word.empty()) words.push_back(word);
  if (words.empty()) return;

  std::string line;
  // Starting at -space cancels the gap counted with the first word, so w is the width of the line
  // so far without a trailing space.
  int w = -space;
  int count = 0;
  for (const std::string& next : words) {
    const int ww = font.measure(next, 1.0f);
    // With space 4, width 100 and words of 40, 50 and 30, the second word makes 94 and stays,
    // while the third would make 128 and starts a new line. The count test keeps a word wider than
    // the width from breaking before itself.
    if (count > 0 && w + ww + space > width) {
      font.draw(line, p);
      line.clear();
      p.y += static_cast<float>(font.pixelSize());
      w = -space;
      count = 0;
    } else if (count > 0) {
      line += ' ';
    }
    line += next;
    w += ww + space;
    ++count;
  }
  font.draw(line, p);
}

}  // namespace kestrune
