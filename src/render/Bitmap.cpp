#include "render/Bitmap.h"

#include "kestrune/platform/Picture.h"
#include "resources/Parcel.h"
#include "shell/KestruneException.h"

namespace kestrune {

using namespace platform;

std::string Bitmap::companionName(const std::string& name) {
  const auto dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + "_alpha.png";
}

Bitmap::Bitmap(Device& device, const Parcel& parcel, const std::string& name, D3DFORMAT format) {
  const std::string companion = companionName(name);
  DataBuffer<unsigned char> bytes = parcel.read(name);
  D3DCAPS caps;
  HRESULT hr = device.getDeviceCaps(caps);
  if (failed(hr)) throw KestruneException("Bitmap", 33, "cannot get caps", hr);
  const PictureInfo info = pictureInfo(bytes.data(), static_cast<std::size_t>(bytes.size()));
  if (!info.ok) throw KestruneException("Bitmap", 39, "failed to parse image", D3DXERR_INVALIDDATA);
  pictureWidth = static_cast<int>(info.width);
  pictureHeight = static_cast<int>(info.height);
  hr = device.createImageSurface(info.width, info.height, format, pixels);
  if (failed(hr) || !pixels) throw KestruneException("Bitmap", 45, "failed to create surface", hr);
  hr = loadSurfaceFromPicture(*pixels, bytes.data(), static_cast<std::size_t>(bytes.size()));
  if (failed(hr)) throw KestruneException("Bitmap", 51, "failed to load image", hr);

  if (format != D3DFMT_A8R8G8B8 || !parcel.contains(companion)) return;
  DataBuffer<unsigned char> alphaBytes = parcel.read(companion);
  std::unique_ptr<Surface> luminance;
  hr = device.createImageSurface(info.width, info.height, D3DFMT_L8, luminance);
  if (failed(hr) || !luminance) throw KestruneException("Bitmap", 66, "failed to create alpha surface", hr);
  hr = loadSurfaceFromPicture(*luminance, alphaBytes.data(), static_cast<std::size_t>(alphaBytes.size()));
  if (failed(hr)) throw KestruneException("Bitmap", 72, "failed to load image", hr);
  D3DLOCKED_RECT grey, argb;
  hr = luminance->lockRect(grey, nullptr, D3DLOCK_READONLY);
  if (failed(hr)) throw KestruneException("Bitmap", 79, "cannot lock", hr);
  hr = pixels->lockRect(argb, nullptr, 0);
  if (failed(hr)) {
    luminance->unlockRect();
    throw KestruneException("Bitmap", 88, "cannot lock", hr);
  }
  for (int y = 0; y < pictureHeight; ++y) {
    const auto* g =
        static_cast<const unsigned char*>(grey.bits) + static_cast<std::ptrdiff_t>(y) * grey.pitch;
    auto* p = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(argb.bits) +
                                               static_cast<std::ptrdiff_t>(y) * argb.pitch);
    for (int x = 0; x < pictureWidth; ++x)
      p[x] = (p[x] & 0x00FFFFFFu) | (static_cast<std::uint32_t>(g[x]) << 24);
  }
  hr = pixels->unlockRect();
  if (failed(hr)) {
    luminance->unlockRect();
    throw KestruneException("Bitmap", 106, "cannot unlock", hr);
  }
  hr = luminance->unlockRect();
  if (failed(hr)) throw KestruneException("Bitmap", 112, "cannot unlock", hr);
}

Bitmap::~Bitmap() = default;

void Bitmap::lock(int& pitch, std::uint32_t*& out) {
  D3DLOCKED_RECT rect;
  const HRESULT hr = pixels->lockRect(rect, nullptr, 0);
  if (failed(hr) || !rect.bits) throw KestruneException("Bitmap", 152, "cannot lock", hr);
  pitch = rect.pitch;
  out = static_cast<std::uint32_t*>(rect.bits);
}

void Bitmap::unlock() {
  const HRESULT hr = pixels->unlockRect();
  if (failed(hr)) throw KestruneException("Bitmap", 162, "cannot unlock", hr);
}

}  // namespace kestrune
