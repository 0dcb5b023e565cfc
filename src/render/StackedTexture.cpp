/*
 * Stacks pictures of equal width into one texture, each with its edge rows repeated above and
 * below. The offset and scale recorded per picture turn its own 0 to 1 vertical range into its
 * strip of the texture. Loading takes two passes, since the total height must be known before the
 * texture is created.
 */
#include "render/StackedTexture.h"

#include <cstdint>
#include <cstring>

#include "render/Bitmap.h"
#include "common/KestruneException.h"

namespace kestrune {

using namespace platform;

StackedTexture::StackedTexture(std::vector<std::string> names, const Parcel* parcel, Device& device, bool alpha)
    : names(std::move(names)), alpha(alpha), parcel(parcel), device(device) {}

StackedTexture::~StackedTexture() = default;

void StackedTexture::load() {
  if (!parcel) throw KestruneException("StackedTexture", 20, "no parcel");
  const D3DFORMAT format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  std::vector<std::unique_ptr<Bitmap>> bitmaps;
  int width = -1;
  int height = 0;
  for (const std::string& name : names) {
    bitmaps.push_back(std::make_unique<Bitmap>(device, *parcel, name, format));
    // A picture of another width ends the load quietly: nothing is created and the loaded flag is
    // not set.
    if (width >= 0 && bitmaps.back()->width() != width) return;
    width = bitmaps.back()->width();
    // The 2 makes room for the repeated rows.
    height += bitmaps.back()->height() + 2;
  }
  if (bitmaps.empty() || width <= 0) return;
  std::unique_ptr<platform::Texture> created;
  HRESULT hr =
      device.createTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, format, D3DPOOL_MANAGED, created);
  if (failed(hr) || !created) throw KestruneException("StackedTexture", 36, "cannot create texture", hr);
  D3DLOCKED_RECT target;
  hr = created->lockRect(0, target, nullptr, 0);
  if (failed(hr)) throw KestruneException("StackedTexture", 39, "cannot lock texture", hr);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  auto row = [&](int y) {
    // Rows are addressed by the locked pitch, which can exceed the bytes in a row of pixels.
    return static_cast<std::uint8_t*>(target.bits) + static_cast<std::ptrdiff_t>(y) * target.pitch;
  };
  int top = 0;
  offsets.clear();
  scales.clear();
  for (auto& bitmap : bitmaps) {
    int pitch = 0;
    std::uint32_t* pixels = nullptr;
    bitmap->lock(pitch, pixels);
    const auto* source = reinterpret_cast<const std::uint8_t*>(pixels);
    const int h = bitmap->height();
    // The repeated rows keep bilinear filtering at a strip's edge from blending in the
    // neighbouring picture.
    std::memcpy(row(top), source, rowBytes);
    for (int y = 0; y < h; ++y)
      std::memcpy(row(top + 1 + y), source + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes);
    std::memcpy(row(top + 1 + h), source + static_cast<std::ptrdiff_t>(h - 1) * pitch, rowBytes);
    bitmap->unlock();
    // Skips the repeated top row: two pictures 30 high make a texture 64 high, with offsets 1/64
    // and 33/64 and a scale of 30/64 each.
    offsets.push_back(static_cast<float>(top + 1) / static_cast<float>(height));
    scales.push_back(static_cast<float>(h) / static_cast<float>(height));
    top += h + 2;
  }
  hr = created->unlockRect(0);
  if (failed(hr)) throw KestruneException("StackedTexture", 58, "cannot unlock texture", hr);
  // The member is replaced only after the unlock succeeds, so a failure before this keeps the
  // previous texture.
  texture = std::move(created);
  loaded = true;
}

}  // namespace kestrune
