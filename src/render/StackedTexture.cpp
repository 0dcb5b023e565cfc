/*
 * Stacks the named pictures into one texture, each with two extra rows. A first pass opens the
 * bitmaps, checks that the widths agree and adds up the height; a second uploads the rows and
 * records where each picture landed. The texture and the loaded flag are set last, so an early
 * return or a throw leaves both as they were.
 */
#include "render/StackedTexture.h"

#include <cstdint>

#include "render/Bitmap.h"
#include "common/KestruneException.h"

namespace kestrune {

using namespace platform;

StackedTexture::StackedTexture(std::vector<std::string> names, const Parcel* parcel, Device& device, bool alpha)
    : names(std::move(names)), alpha(alpha), parcel(parcel), device(device) {}

StackedTexture::~StackedTexture() = default;

void StackedTexture::loadFrom(PicturePrefetch* ahead) {
  if (!parcel) throw KestruneException("StackedTexture", 20, "no parcel");
  const D3DFORMAT format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  std::vector<std::unique_ptr<Bitmap>> bitmaps;
  int width = -1;
  int height = 0;
  for (const std::string& name : names) {
    bitmaps.push_back(std::make_unique<Bitmap>(device, *parcel, name, format, ahead));
    // A width of -1 means no picture has been seen yet, so the first one sets the width the others
    // must match.
    if (width >= 0 && bitmaps.back()->width() != width) return;
    width = bitmaps.back()->width();
    height += bitmaps.back()->height() + 2;
  }
  if (bitmaps.empty() || width <= 0) return;
  std::unique_ptr<platform::Texture> created;
  HRESULT hr =
      device.createTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, format, D3DPOOL_MANAGED, created);
  if (failed(hr) || !created) throw KestruneException("StackedTexture", 36, "cannot create texture", hr);
  // Each part goes to the device from its bitmap's own rows: its first row
  // above it, the part, its last row below it.
  const auto rowBytes = static_cast<UINT>(width) * 4u;
  int top = 0;
  offsets.clear();
  scales.clear();
  for (auto& bitmap : bitmaps) {
    int pitch = 0;
    std::uint32_t* pixels = nullptr;
    bitmap->lock(pitch, pixels);
    const auto* source = reinterpret_cast<const std::uint8_t*>(pixels);
    const int h = bitmap->height();
    // Heights of 10 and 20 make 12 + 22 = 34 rows. For the second picture top is 12: row 12
    // repeats its first row, rows 13 to 32 hold it and row 33 repeats its last.
    const RECT above{0, top, width, top + 1};
    const RECT part{0, top + 1, width, top + 1 + h};
    const RECT below{0, top + 1 + h, width, top + 2 + h};
    hr = device.updateTextureRect(created.get(), &above, source, rowBytes);
    if (succeeded(hr)) hr = device.updateTextureRect(created.get(), &part, source, static_cast<UINT>(pitch));
    if (succeeded(hr))
      hr = device.updateTextureRect(created.get(), &below, source + static_cast<std::ptrdiff_t>(h - 1) * pitch,
                                    rowBytes);
    bitmap->unlock();
    if (failed(hr)) throw KestruneException("StackedTexture", 39, "cannot update texture", hr);
    // In that stack the second part gets offset 13/34 and scale 20/34, so its v = 1 maps to 33/34.
    offsets.push_back(static_cast<float>(top + 1) / static_cast<float>(height));
    scales.push_back(static_cast<float>(h) / static_cast<float>(height));
    top += h + 2;
  }
  texture = std::move(created);
  loaded = true;
}

}  // namespace kestrune
