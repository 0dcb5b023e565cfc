/*
 * Loads one picture and draws it as the single frame of a private FrameSet, whose tiles keep
 * within the device's texture limits. Construction only stores settings; the load takes tiles a
 * worker has cut through cutter(), or else decodes and cuts the picture itself. Both ways end in
 * the same FrameSet, which draw() then uses. Alpha, pivot and upload settings are read during the
 * load, so set them before it.
 */
#include "render/Image.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "render/Bitmap.h"
#include "render/PicturePrefetch.h"
#include "render/SheetCut.h"
#include "render/TextureRepository.h"
#include "common/KestruneException.h"

namespace kestrune {

using namespace platform;

Image::Image(const std::string& name, const Parcel* parcel, int group, Device& device, TextureRepository& repository,
             DrawBuffer* drawBuffer)
    : drawBuffer(drawBuffer), device(device), repository(repository), name(name), group(group), parcel(parcel) {}

Image::~Image() = default;

FrameSet::Cutter Image::cutter() const {
  D3DCAPS caps;
  // With a null cutter, Graphics2D::loadQueued() has the picture only decoded ahead, and the load
  // cuts it.
  if (failed(device.getDeviceCaps(caps))) return nullptr;
  const int maxWidth = static_cast<int>(caps.maxTextureWidth);
  const int maxHeight = static_cast<int>(caps.maxTextureHeight);
  // Copied so that the lambda captures no this: a worker can run it without touching the image.
  const bool withAlpha = alpha;
  return [maxWidth, maxHeight, withAlpha](const std::uint32_t* pixels, int width, int height, int part, int parts) {
    return SheetCut::cutOutImage(pixels, width, height, withAlpha, maxWidth, maxHeight, part, parts);
  };
}

void Image::loadFrom(PicturePrefetch* ahead) {
  D3DCAPS caps;
  const HRESULT hr = device.getDeviceCaps(caps);
  if (failed(hr)) throw KestruneException("Image", 37, "cannot get caps", hr);
  if (!parcel) throw KestruneException("Image", 40, "no parcel");
  // Cut on a worker already, or decoded and cut here.
  std::optional<PicturePrefetch::CutPicture> ready;
  // The key is this pointer, the same one loadQueued() handed over with the cutter.
  if (ahead) ready = ahead->takeCut(this);
  if (ready) {
    const SheetCut::Tiles expected = SheetCut::imageTiles(
        ready->width, ready->height, static_cast<int>(caps.maxTextureWidth), static_cast<int>(caps.maxTextureHeight));
    // A tile count that differs from the layout computed here drops the worker's result, and the
    // picture is decoded and cut below instead.
    if (static_cast<int>(ready->bitmaps.size()) != std::max(expected.count(), 0)) ready.reset();
  }
  std::optional<Bitmap> bitmap;
  int pitch = 0;
  std::uint32_t* pixels = nullptr;
  if (ready) {
    imageWidth = ready->width;
    imageHeight = ready->height;
  } else {
    bitmap.emplace(device, *parcel, name, alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, ahead);
    bitmap->lock(pitch, pixels);
    imageWidth = bitmap->width();
    imageHeight = bitmap->height();
  }
  const SheetCut::Tiles cut = SheetCut::imageTiles(imageWidth, imageHeight, static_cast<int>(caps.maxTextureWidth),
                                                   static_cast<int>(caps.maxTextureHeight));

  tiles = std::make_unique<FrameSet>("<<not-set>>", parcel, group, imageWidth, imageHeight, device, repository, 45);
  tiles->setAlpha(alpha);
  tiles->setUploadNow(uploadNow);
  tiles->setDrawBuffer(drawBuffer);
  if (cut.width > 0 && cut.height > 0) {
    if (ready) {
      tiles->addTiles(cut.columns, cut.rows, cut.width, cut.height, ready->bitmaps.begin(), cut.count());
    } else {
      // Room for a tile and its one-pixel border on each side: a 100 x 50 tile needs 102 x 52
      // words.
      std::vector<std::uint32_t> scratch(static_cast<std::size_t>(cut.width + 2) *
                                         static_cast<std::size_t>(cut.height + 2));
      // The lock gives the pitch in bytes; cutTiles() counts in 4-byte pixels.
      tiles->cutTiles(pixels, pitch / 4, imageWidth, imageHeight, 0, 0, cut.columns, cut.rows, cut.width, cut.height,
                      cut.count(), scratch.data());
    }
  }
  // Centring halves in integers, so a width of 101 gives pivot 50.
  if (pivotMode == FrameSet::PivotTopLeft) tiles->setPivot(0.0f, 0.0f);
  else if (pivotMode == FrameSet::PivotCentre)
    tiles->setPivot(static_cast<float>(imageWidth / 2), static_cast<float>(imageHeight / 2));
  else tiles->setPivot(static_cast<float>(pivotX), static_cast<float>(pivotY));
  if (uploadNow) repository.build();
  if (bitmap) bitmap->unlock();
  loaded = true;
}

void Image::draw(const DrawParams& p) const {
  if (!tiles) return;
  DrawParams whole = p;
  whole.frame = 0;
  tiles->draw(whole);
}

}  // namespace kestrune
