/*
 * Loads a picture and keeps its pixels in one of two stores: the byte vector of a picture decoded
 * ahead, or an image surface filled from the parcel. The constructor picks the store and then
 * merges a greyscale companion picture into the alpha channel. A non-null pixels pointer marks the
 * surface as the store in use; lock() and unlock() follow it, and surface() moves the vector's
 * content into a surface on first call. Failed device calls and unreadable pictures are thrown as
 * KestruneException.
 */
#include "render/Bitmap.h"

#include <cstring>

#include "kestrune/platform/Picture.h"
#include "render/PicturePrefetch.h"
#include "resources/Parcel.h"
#include "common/KestruneException.h"

namespace kestrune {

using namespace platform;

namespace {

// A picture decoded ahead (as A8R8G8B8 or L8) written into a surface of its
// size the way loadSurfaceFromPicture writes one it decodes itself.
bool fillFrom(Surface& surface, platform::DecodedPicture& picture) {
  const D3DSURFACE_DESC desc = surface.desc();
  // A size mismatch is not an error: the caller falls back to decoding the companion from the
  // parcel.
  if (desc.width != picture.width || desc.height != picture.height) return false;
  if (desc.format == D3DFMT_X8R8G8B8)
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 0xFF;
  D3DLOCKED_RECT locked;
  if (failed(surface.lockRect(locked, nullptr, 0))) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(desc.width) * formatBytes(desc.format);
  // Copied row by row because the surface's pitch can be larger than the packed row.
  for (unsigned y = 0; y < desc.height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(locked.bits) + static_cast<std::size_t>(y) * locked.pitch,
                picture.pixels.data() + y * rowBytes, rowBytes);
  return succeeded(surface.unlockRect());
}

// Returns nothing when no prefetcher is active, which sends the caller down the parcel path.
std::optional<platform::DecodedPicture> prefetched(const std::string& name, D3DFORMAT format) {
  PicturePrefetch* prefetch = PicturePrefetch::active();
  if (!prefetch) return std::nullopt;
  // Pictures are decoded ahead as A8R8G8B8 or L8, so an X8R8G8B8 request looks for the A8R8G8B8
  // one; the constructor then makes it opaque.
  return prefetch->take(name, format == D3DFMT_X8R8G8B8 ? D3DFMT_A8R8G8B8 : format);
}

}  // namespace

// Replaces the part from the last dot: "face.png" gives "face_alpha.png", and a name without a dot
// just gets the ending.
std::string Bitmap::companionName(const std::string& name) {
  const auto dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + "_alpha.png";
}

Bitmap::Bitmap(Device& device, const Parcel& parcel, const std::string& name, D3DFORMAT format)
    : device(device), format(format) {
  const std::string companion = companionName(name);
  D3DCAPS caps;
  HRESULT hr = device.getDeviceCaps(caps);
  if (failed(hr)) throw KestruneException("Bitmap", 33, "cannot get caps", hr);
  std::optional<platform::DecodedPicture> ahead = prefetched(name, format);
  // The decoder bounds a picture's size as a surface would.
  if (ahead && ahead->width > 0 && ahead->height > 0 &&
      ahead->pixels.size() == static_cast<std::size_t>(ahead->width) * ahead->height * 4) {
    // The fourth byte of each pixel is alpha. An X8R8G8B8 picture has none, so whatever was
    // decoded there is overwritten with opaque.
    if (format == D3DFMT_X8R8G8B8)
      for (std::size_t i = 3; i < ahead->pixels.size(); i += 4) ahead->pixels[i] = 0xFF;
    pictureWidth = static_cast<int>(ahead->width);
    pictureHeight = static_cast<int>(ahead->height);
    // Takes over the buffer without a copy and leaves pixels null, which is how the other methods
    // know that the vector holds the picture.
    decoded = std::move(ahead->pixels);
  } else {
    DataBuffer<unsigned char> bytes = parcel.read(name);
    const PictureInfo info = pictureInfo(bytes.data(), static_cast<std::size_t>(bytes.size()));
    if (!info.ok) throw KestruneException("Bitmap", 39, "failed to parse image", D3DXERR_INVALIDDATA);
    pictureWidth = static_cast<int>(info.width);
    pictureHeight = static_cast<int>(info.height);
    hr = device.createImageSurface(info.width, info.height, format, pixels);
    if (failed(hr) || !pixels) throw KestruneException("Bitmap", 45, "failed to create surface", hr);
    hr = loadSurfaceFromPicture(*pixels, bytes.data(), static_cast<std::size_t>(bytes.size()));
    if (failed(hr)) throw KestruneException("Bitmap", 51, "failed to load image", hr);
  }

  // Only A8R8G8B8 has an alpha channel to fill; without a companion the picture keeps the alpha it
  // was decoded with.
  if (format != D3DFMT_A8R8G8B8 || !parcel.contains(companion)) return;
  const auto w = static_cast<UINT>(pictureWidth);
  const auto h = static_cast<UINT>(pictureHeight);
  std::unique_ptr<Surface> luminance;
  // Made in the picture's own size, so that grey pixel (x, y) belongs to colour pixel (x, y) in
  // the merge below.
  hr = device.createImageSurface(w, h, D3DFMT_L8, luminance);
  if (failed(hr) || !luminance) throw KestruneException("Bitmap", 66, "failed to create alpha surface", hr);
  std::optional<platform::DecodedPicture> alphaAhead = prefetched(companion, D3DFMT_L8);
  if (!alphaAhead || !fillFrom(*luminance, *alphaAhead)) {
    DataBuffer<unsigned char> alphaBytes = parcel.read(companion);
    hr = loadSurfaceFromPicture(*luminance, alphaBytes.data(), static_cast<std::size_t>(alphaBytes.size()));
    if (failed(hr)) throw KestruneException("Bitmap", 72, "failed to load image", hr);
  }
  D3DLOCKED_RECT grey;
  hr = luminance->lockRect(grey, nullptr, D3DLOCK_READONLY);
  if (failed(hr)) throw KestruneException("Bitmap", 79, "cannot lock", hr);
  // These values suit the packed vector; a surface replaces both with its own pitch and address.
  int pitch = pictureWidth * 4;
  std::uint32_t* argb = reinterpret_cast<std::uint32_t*>(decoded.data());
  if (pixels) {
    D3DLOCKED_RECT locked;
    hr = pixels->lockRect(locked, nullptr, 0);
    if (failed(hr)) {
      luminance->unlockRect();
      throw KestruneException("Bitmap", 88, "cannot lock", hr);
    }
    pitch = locked.pitch;
    argb = static_cast<std::uint32_t*>(locked.bits);
  }
  for (int y = 0; y < pictureHeight; ++y) {
    // Both pitches count bytes, so the row offset is added to a byte pointer before pixels are
    // indexed.
    const auto* g = static_cast<const unsigned char*>(grey.bits) + static_cast<std::ptrdiff_t>(y) * grey.pitch;
    auto* p = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(argb) +
                                               static_cast<std::ptrdiff_t>(y) * pitch);
    // Keeps the colour and replaces the alpha: 0xFF102030 with grey 0x80 becomes 0x80102030.
    for (int x = 0; x < pictureWidth; ++x) p[x] = (p[x] & 0x00FFFFFFu) | (static_cast<std::uint32_t>(g[x]) << 24);
  }
  if (pixels) {
    hr = pixels->unlockRect();
    if (failed(hr)) {
      luminance->unlockRect();
      throw KestruneException("Bitmap", 106, "cannot unlock", hr);
    }
  }
  hr = luminance->unlockRect();
  if (failed(hr)) throw KestruneException("Bitmap", 112, "cannot unlock", hr);
}

Bitmap::~Bitmap() = default;

// For a picture still in the vector this locks nothing and returns a pointer straight into it. Do
// not call surface() before the matching unlock(): it frees that vector, and unlock() would then
// act on a surface that lock() never locked.
void Bitmap::lock(int& pitch, std::uint32_t*& out) {
  if (!pixels) {
    pitch = pictureWidth * 4;
    out = reinterpret_cast<std::uint32_t*>(decoded.data());
    return;
  }
  D3DLOCKED_RECT rect;
  const HRESULT hr = pixels->lockRect(rect, nullptr, 0);
  if (failed(hr) || !rect.bits) throw KestruneException("Bitmap", 152, "cannot lock", hr);
  pitch = rect.pitch;
  out = static_cast<std::uint32_t*>(rect.bits);
}

void Bitmap::unlock() {
  if (!pixels) return;
  const HRESULT hr = pixels->unlockRect();
  if (failed(hr)) throw KestruneException("Bitmap", 162, "cannot unlock", hr);
}

Surface* Bitmap::surface() {
  if (pixels) return pixels.get();
  HRESULT hr =
      device.createImageSurface(static_cast<UINT>(pictureWidth), static_cast<UINT>(pictureHeight), format, pixels);
  if (failed(hr) || !pixels) throw KestruneException("Bitmap", 45, "failed to create surface", hr);
  D3DLOCKED_RECT locked;
  hr = pixels->lockRect(locked, nullptr, 0);
  if (failed(hr) || !locked.bits) throw KestruneException("Bitmap", 152, "cannot lock", hr);
  // The constructor accepts a picture decoded ahead only at 4 bytes per pixel, so the rows read
  // here stay inside the vector.
  const std::size_t rowBytes = static_cast<std::size_t>(pictureWidth) * 4;
  for (int y = 0; y < pictureHeight; ++y)
    std::memcpy(static_cast<std::uint8_t*>(locked.bits) + static_cast<std::ptrdiff_t>(y) * locked.pitch,
                decoded.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
  // Swapping with an empty vector releases the memory, which clear() need not do. It has to follow
  // the copy, and pointers from an earlier lock() end here.
  std::vector<std::uint8_t>().swap(decoded);
  hr = pixels->unlockRect();
  if (failed(hr)) throw KestruneException("Bitmap", 162, "cannot unlock", hr);
  return pixels.get();
}

}  // namespace kestrune
