#pragma once

#include <map>
#include <memory>
#include <string>

#include "common/DataBuffer.h"
#include "kestrune/platform/Device.h"
#include "render/DrawParams.h"
#include "render/FrameSet.h"
#include "render/Graphics2DObject.h"

namespace kestrune {

class DrawBuffer;
class Parcel;
class TextureRepository;

// A font at one pixel size: a fixed set of 240 characters rasterised into
// white cells with coverage alpha; identical cells are stored once.
class Text : public Graphics2DObject {
public:
  struct Glyph {
    int left = 0;  // bitmap left bearing - 8
    int top = 0;   // bitmap top bearing + 8
    float advance = 0.0f;
    int frame = -1;  // -1: a duplicate of an earlier glyph
    int alias = -1;  // the earlier glyph's frame, or -1
    int drawnFrame() const { return alias != -1 ? alias : frame; }
  };

  Text(TextureRepository& repository, platform::Device& device, DrawBuffer* drawBuffer, const std::string& fontName,
       int pixelSize, const Parcel* parcel, int group);
  ~Text() override;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  // -1 restores the font's own advances.
  void setFixedAdvance(int advance) { fixedAdvance = advance; }
  // Width of the widest line (lines split at line feeds).
  int measure(const std::string& utf8, float scale) const;
  // (p.x, p.y) is the first line's baseline.
  void draw(const std::string& utf8, const DrawParams& p) const;
  void drawText(const std::string& utf8, float x, float y, float red, float green, float blue, float alpha) const;

  int pixelSize() const { return size; }
  const Glyph* glyph(char16_t c) const;
  int glyphCount() const { return static_cast<int>(glyphs.size()); }
  const FrameSet* glyphFrames() const { return frames.get(); }
  // The characters every font loads, in load order.
  static const std::u16string& characterSet();

protected:
  void loadFrom(PicturePrefetch* ahead) override;

private:
  std::string fontName;
  const Parcel* parcel;
  std::map<char16_t, Glyph> glyphs;
  std::unique_ptr<FrameSet> frames;
  DrawBuffer* drawBuffer;
  void* library = nullptr;  // FT_Library
  int group;
  int size;
  DataBuffer<unsigned char> fontBytes;
  TextureRepository& repository;
  platform::Device& device;
  int fixedAdvance = -1;
};

// Draws s, centred within width when centring is on.
void drawInWidth(const std::string& s, int width, DrawParams p, const Text& font, bool centring);
// Greedy word wrap within width; each new line one pixel size lower.
void drawWrapped(DrawParams p, const Text& font, const std::string& s, int width);

}  // namespace kestrune
