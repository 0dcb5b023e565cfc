/*
 * Decodes one named picture from a parcel and hands its pixels to a FrameSet, which cuts them into
 * tiles and later draws them. The format, pivot and upload settings are read only inside load(),
 * so they have to be set before it. Drawing does nothing until load() has created the tile set.
 */
#include "render/Image.h"

#include <algorithm>
#include <vector>

#include "render/Bitmap.h"
#include "render/TextureRepository.h"
#include "common/KestruneException.h"

namespace kestrune {

using namespace platform;

Image::Image(const std::string& name, const Parcel* parcel, int group, Device& device, TextureRepository& repository,
             DrawBuffer* drawBuffer)
    : drawBuffer(drawBuffer), device(device), repository(repository), name(name), group(group), parcel(parcel) {}

Image::~Image() = default;

void Image::load() {
  D3DCAPS caps;
  const HRESULT hr = device.getDeviceCaps(caps);
  if (failed(hr)) throw KestruneException("Image", 37, "cannot get caps", hr);
  if (!parcel) throw KestruneException("Image", 40, "no parcel");
  Bitmap bitmap(device, *parcel, name, alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
  int pitch = 0;
  std::uint32_t* pixels = nullptr;
  bitmap.lock(pitch, pixels);
  imageWidth = bitmap.width();
  imageHeight = bitmap.height();
  // A tile is never larger than the device's texture limit, nor than the picture itself.
  const int tw = std::min({512, static_cast<int>(caps.maxTextureWidth), imageWidth});
  const int th = std::min({512, static_cast<int>(caps.maxTextureHeight), imageHeight});

  tiles = std::make_unique<FrameSet>("<<not-set>>", parcel, group, imageWidth, imageHeight, device, repository, 45);
  tiles->setAlpha(alpha);
  tiles->setUploadNow(uploadNow);
  tiles->setDrawBuffer(drawBuffer);
  // An empty picture skips the cutting, as the divisions below need a nonzero tile size.
  if (tw > 0 && th > 0) {
    // Rounds up so that a partial tile covers the remainder: 1300 x 700 with 512 x 512 tiles gives
    // 3 columns and 2 rows.
    const int columns = (imageWidth + tw - 1) / tw;
    const int rows = (imageHeight + th - 1) / th;
    std::vector<std::uint32_t> scratch(static_cast<std::size_t>(tw + 2) * static_cast<std::size_t>(th + 2));
    // The lock reports its pitch in bytes, while the pixel pointer steps in 32-bit units, hence
    // the division by 4.
    tiles->cutTiles(pixels, pitch / 4, imageWidth, imageHeight, 0, 0, columns, rows, tw, th, columns * rows,
                    scratch.data());
  }
  if (pivotMode == FrameSet::PivotTopLeft) tiles->setPivot(0.0f, 0.0f);
  else if (pivotMode == FrameSet::PivotCentre)
    tiles->setPivot(static_cast<float>(imageWidth / 2), static_cast<float>(imageHeight / 2));
  else tiles->setPivot(static_cast<float>(pivotX), static_cast<float>(pivotY));
  if (uploadNow) repository.build();
  bitmap.unlock();
  loaded = true;
}

void Image::draw(const DrawParams& p) const {
  if (!tiles) return;
  DrawParams whole = p;
  whole.frame = 0;
  tiles->draw(whole);
}

}  // namespace kestrune
