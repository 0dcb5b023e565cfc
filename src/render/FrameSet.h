#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kestrune/platform/Device.h"
#include "render/AtlasBitmap.h"
#include "render/DrawParams.h"
#include "render/Graphics2DObject.h"

namespace kestrune {

class DrawBuffer;
class Parcel;
class TextureRepository;
struct Quad;

// A picture sheet cut into equal frames, numbered row by row. Frames larger
// than the device's textures are cut into tiles drawn together.
class FrameSet : public Graphics2DObject {
public:
  enum PivotMode { PivotCustom = -1, PivotTopLeft = 0, PivotCentre = 1 };

  // capsLine: the line reported when the device has no capabilities (a named
  // sheet and the tiles of an image are told apart by it).
  FrameSet(const std::string& name, const Parcel* parcel, int group, int frameWidth, int frameHeight,
           platform::Device& device, TextureRepository& repository, int capsLine = 77);
  ~FrameSet() override = default;

  void setDrawBuffer(DrawBuffer* buffer) { drawBuffer = buffer; }
  void setPivot(float x, float y) {
    pivotX = x;
    pivotY = y;
  }
  void setPivotMode(int mode) { pivotMode = mode; }
  void setAlpha(bool on) { alpha = on; }
  void setUploadNow(bool on) { uploadNow = on; }

  void draw(const DrawParams& p) const;
  void drawFrame(int frame, float x, float y, float rotation, float alpha, float scale, float depth) const;

  // Registers one untiled frame (glyph cells of a font) and returns its index.
  int addFrame(const std::uint32_t* pixels, int width, int height);
  // Cuts count tiles of tw x th, columns per row, from a source picture of
  // sw x sh (pitch in pixels) starting at (ox0, oy0); every tile keeps a
  // one-pixel border from its neighbours. scratch holds (tw + 2) x (th + 2).
  void cutTiles(const std::uint32_t* source, int pitch, int sw, int sh, int ox0, int oy0, int columns, int rows, int tw,
                int th, int count, std::uint32_t* scratch);
  // The same with the tiles cut out already (count of them from first on).
  void addTiles(int columns, int rows, int tw, int th, std::vector<AtlasBitmap>::iterator first, int count);

  // Cuts a picture (A8R8G8B8 words, tightly packed) into the bitmaps load()
  // registers, in the same order, with the settings this set has now: piece
  // part of parts is every bitmap whose place in that order is part modulo
  // parts. Runs on any thread: it keeps copies of what it needs.
  using Cutter =
      std::function<std::vector<AtlasBitmap>(const std::uint32_t* pixels, int width, int height, int part, int parts)>;
  Cutter cutter() const;

  int frameCount() const { return frames; }
  int frameWidth() const { return frameW; }
  int frameHeight() const { return frameH; }
  int sheetWidth() const { return sheetW; }
  int sheetHeight() const { return sheetH; }
  float pivotXValue() const { return pivotX; }
  float pivotYValue() const { return pivotY; }
  bool isTiled() const { return tiled; }
  int tileWidth() const { return tileW; }
  int tileHeight() const { return tileH; }
  int tileColumns() const { return tileCols; }
  int tileRows() const { return tileRowCount; }
  int tilesPerFrameCount() const { return tilesPerFrame; }
  // Bitmap ids, for the atlas lookups of tests and tools.
  const std::vector<int>& frameBitmaps() const { return frameIds; }
  const std::map<int, std::vector<int>>& tileBitmaps() const { return tiledFrames; }

protected:
  void loadFrom(PicturePrefetch* ahead) override;

private:
  void emit(const Quad& tmpl, const DrawParams& p, float c, float s) const;
  // The frame about to be registered is count tiles of tw x th, columns a row.
  void startTiledFrame(int columns, int rows, int tw, int th, int count);

  int sheetW = 0;
  int sheetH = 0;
  int frameW = 0;
  int frameH = 0;
  int tileW = -1;
  int tileH = -1;
  int tilesPerFrame = 0;
  bool tiled = false;
  const Parcel* parcel = nullptr;
  int frames = 0;
  float pivotX = 0.0f;
  float pivotY = 0.0f;
  int tileCols = -1;
  int tileRowCount = -1;
  int group = 0;
  int nextTiledFrame = 0;
  bool uploadNow = false;
  int pivotMode = PivotCustom;
  std::map<int, std::vector<int>> tiledFrames;
  std::vector<int> frameIds;
  std::string name;
  bool alpha = true;
  platform::D3DCAPS caps;
  platform::Device& device;
  DrawBuffer* drawBuffer = nullptr;
  TextureRepository& repository;
};

}  // namespace kestrune
