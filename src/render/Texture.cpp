/*
 * Loads one named picture into a device texture of the same size. The bitmap lives just for the
 * load: its rows are locked, uploaded with the pitch the lock reports, and unlocked before the
 * result is checked, so a failed upload doesn't leave it locked.
 */
#include "render/Texture.h"

#include <cstdint>

#include "render/Bitmap.h"
#include "common/KestruneException.h"

namespace kestrune {

using namespace platform;

Texture::Texture(const std::string& name, const Parcel* parcel, Device& device, bool alpha)
    : alpha(alpha), parcel(parcel), device(device), name(name) {}

Texture::~Texture() = default;

void Texture::loadFrom(PicturePrefetch* ahead) {
  if (!parcel) throw KestruneException("Texture", 20, "no parcel");
  // Both formats take four bytes a pixel; the X8 one has no alpha channel, so the top byte is
  // ignored.
  const D3DFORMAT format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  Bitmap bitmap(device, *parcel, name, format, ahead);
  std::unique_ptr<platform::Texture> created;
  HRESULT hr = device.createTexture(static_cast<UINT>(bitmap.width()), static_cast<UINT>(bitmap.height()), 0, 0, format,
                                    D3DPOOL_MANAGED, created);
  if (failed(hr) || !created) throw KestruneException("Texture", 30, "cannot create texture", hr);
  // The picture's own pixels go to the device: no surface made, cleared
  // and filled with a copy of them first.
  int pitch = 0;
  std::uint32_t* pixels = nullptr;
  bitmap.lock(pitch, pixels);
  const RECT whole{0, 0, bitmap.width(), bitmap.height()};
  hr = device.updateTextureRect(created.get(), &whole, pixels, static_cast<UINT>(pitch));
  bitmap.unlock();
  if (failed(hr)) throw KestruneException("Texture", 36, "cannot copy texture", hr);
  // Handing over the texture last means a failed load keeps the previous one.
  texture = std::move(created);
  loaded = true;
}

}  // namespace kestrune
