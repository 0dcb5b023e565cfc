#pragma once

#include <memory>
#include <string>

#include "kestrune/platform/Device.h"
#include "render/DrawParams.h"
#include "render/FrameSet.h"
#include "render/Graphics2DObject.h"

namespace kestrune {

class DrawBuffer;
class Parcel;
class TextureRepository;

// A single picture of any size, cut into tiles of at most 512 x 512 and
// drawn as one.
class Image : public Graphics2DObject {
public:
  Image(const std::string& name, const Parcel* parcel, int group, platform::Device& device,
        TextureRepository& repository, DrawBuffer* drawBuffer);
  ~Image() override;

  void setPivot(int x, int y) {
    pivotX = x;
    pivotY = y;
  }
  void setPivotMode(int mode) { pivotMode = mode; }
  void setAlpha(bool on) { alpha = on; }
  bool isAlpha() const { return alpha; }
  void setUploadNow(bool on) { uploadNow = on; }

  // Cuts a picture (A8R8G8B8 words, tightly packed) into the tiles load()
  // registers, in the same order, with the settings this image has now; on
  // any thread. Empty when the device has no capabilities.
  FrameSet::Cutter cutter() const;
  // Draws the whole picture; p.frame is ignored.
  void draw(const DrawParams& p) const;

  int width() const { return imageWidth; }
  int height() const { return imageHeight; }
  const FrameSet* tileSet() const { return tiles.get(); }

protected:
  void loadFrom(PicturePrefetch* ahead) override;

private:
  DrawBuffer* drawBuffer;
  platform::Device& device;
  TextureRepository& repository;
  std::unique_ptr<FrameSet> tiles;
  std::string name;
  int group = 0;
  int imageWidth = 0;
  int imageHeight = 0;
  int pivotX = 0;
  int pivotY = 0;
  int pivotMode = FrameSet::PivotCustom;
  const Parcel* parcel;
  bool alpha = true;
  bool uploadNow = false;
};

}  // namespace kestrune
