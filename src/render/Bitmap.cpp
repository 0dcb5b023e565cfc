/*
 * Loads a picture from a parcel into 32-bit pixels and, for A8R8G8B8, replaces its alpha with the
 * brightness of a companion picture. The pixels live in one of two places: the decoded buffer when
 * the loader had the picture ready, or the pixels surface when it was decoded here. A null pixels
 * pointer is what tells lock(), unlock() and surface() to use the buffer. surface() moves the
 * picture from the buffer to a surface for good, after which locks go through that surface.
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

// X8R8G8B8 pixels are stored with an opaque alpha byte. Eight pixels at a
// time, which the compiler does in vector registers.
void makeOpaque(std::uint8_t* argb, std::size_t bytes) {
  // The copy into a local array avoids reading the byte buffer through a pointer of another type,
  // and the fixed length of eight gives the compiler a loop it can unroll.
  std::size_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    std::uint32_t eight[8];
    std::memcpy(eight, argb + i, sizeof eight);
    for (std::uint32_t& p : eight) p |= 0xFF000000u;
    std::memcpy(argb + i, eight, sizeof eight);
  }
  // What is left is done by byte, starting at the alpha byte of the next pixel. For 40 bytes the
  // loop above covers 0 to 31, and this one sets bytes 35 and 39.
  for (i += 3; i < bytes; i += 4) argb[i] = 0xFF;
}

// Each pixel's alpha from the luminance of the companion picture, rows
// pitch bytes (argb) and greyPitch bytes (grey) apart.
void takeAlpha(std::uint8_t* argb, int pitch, const std::uint8_t* grey, int greyPitch, int width, int height) {
  // The colour bits stay and any alpha the picture had is discarded: pixel 0xFF123456 with grey
  // 0x80 becomes 0x80123456. Both pitches are in bytes, so the row pointer is formed before the
  // cast to whole pixels.
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* g = grey + static_cast<std::ptrdiff_t>(y) * greyPitch;
    auto* p = reinterpret_cast<std::uint32_t*>(argb + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < width; ++x) p[x] = (p[x] & 0x00FFFFFFu) | (static_cast<std::uint32_t>(g[x]) << 24);
  }
}

// A picture decoded ahead (as A8R8G8B8 or L8) written into a surface of its
// size the way loadSurfaceFromPicture writes one it decodes itself.
bool fillFrom(Surface& surface, platform::DecodedPicture& picture) {
  const D3DSURFACE_DESC desc = surface.desc();
  // Nothing is scaled here. On false the caller decodes the picture from the parcel instead.
  if (desc.width != picture.width || desc.height != picture.height) return false;
  if (desc.format == D3DFMT_X8R8G8B8) makeOpaque(picture.pixels.data(), picture.pixels.size());
  D3DLOCKED_RECT locked;
  if (failed(surface.lockRect(locked, nullptr, 0))) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(desc.width) * formatBytes(desc.format);
  // Row by row, because the surface's pitch may be larger than rowBytes while the decoded rows
  // follow each other without gaps.
  for (unsigned y = 0; y < desc.height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(locked.bits) + static_cast<std::size_t>(y) * locked.pitch,
                picture.pixels.data() + y * rowBytes, rowBytes);
  return succeeded(surface.unlockRect());
}

// An X8R8G8B8 picture is asked for as A8R8G8B8, so whoever takes it must still make its alpha
// opaque, as the constructor does.
std::optional<platform::DecodedPicture> prefetched(PicturePrefetch* ahead, const std::string& name, D3DFORMAT format) {
  if (!ahead) return std::nullopt;
  return ahead->take(name, format == D3DFMT_X8R8G8B8 ? D3DFMT_A8R8G8B8 : format);
}

}  // namespace

// "face.png" gives "face_alpha.png", and a name without a dot simply gets the ending added.
std::string Bitmap::companionName(const std::string& name) {
  const auto dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + "_alpha.png";
}

// Once this returns, exactly one of decoded and pixels holds the picture. The number in each
// exception tells which step failed.
Bitmap::Bitmap(Device& device, const Parcel& parcel, const std::string& name, D3DFORMAT format, PicturePrefetch* ahead)
    : device(device), format(format) {
  const std::string companion = companionName(name);
  D3DCAPS caps;
  HRESULT hr = device.getDeviceCaps(caps);
  if (failed(hr)) throw KestruneException("Bitmap", 33, "cannot get caps", hr);
  std::optional<platform::DecodedPicture> decodedAhead = prefetched(ahead, name, format);
  // The decoder bounds a picture's size as a surface would.
  if (decodedAhead && decodedAhead->width > 0 && decodedAhead->height > 0 &&
      decodedAhead->pixels.size() == static_cast<std::size_t>(decodedAhead->width) * decodedAhead->height * 4) {
    if (format == D3DFMT_X8R8G8B8) makeOpaque(decodedAhead->pixels.data(), decodedAhead->pixels.size());
    pictureWidth = static_cast<int>(decodedAhead->width);
    pictureHeight = static_cast<int>(decodedAhead->height);
    decoded = std::move(decodedAhead->pixels);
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

  // Other formats stop here, and so does a picture without a companion, which keeps the alpha it
  // was decoded with.
  if (format != D3DFMT_A8R8G8B8 || !parcel.contains(companion)) return;
  const auto w = static_cast<UINT>(pictureWidth);
  const auto h = static_cast<UINT>(pictureHeight);
  std::optional<platform::DecodedPicture> alphaAhead = prefetched(ahead, companion, D3DFMT_L8);
  // A companion decoded ahead at the picture's size is read where it lies.
  if (!pixels && alphaAhead && alphaAhead->width == w && alphaAhead->height == h &&
      alphaAhead->pixels.size() == static_cast<std::size_t>(w) * h) {
    takeAlpha(decoded.data(), pictureWidth * 4, alphaAhead->pixels.data(), pictureWidth, pictureWidth, pictureHeight);
    return;
  }
  std::unique_ptr<Surface> luminance;
  hr = device.createImageSurface(w, h, D3DFMT_L8, luminance);
  if (failed(hr) || !luminance) throw KestruneException("Bitmap", 66, "failed to create alpha surface", hr);
  // A companion decoded ahead can still be used here when the picture itself is in a surface. If
  // it is missing or has another size, it is decoded from the parcel.
  if (!alphaAhead || !fillFrom(*luminance, *alphaAhead)) {
    DataBuffer<unsigned char> alphaBytes = parcel.read(companion);
    hr = loadSurfaceFromPicture(*luminance, alphaBytes.data(), static_cast<std::size_t>(alphaBytes.size()));
    if (failed(hr)) throw KestruneException("Bitmap", 72, "failed to load image", hr);
  }
  D3DLOCKED_RECT grey;
  hr = luminance->lockRect(grey, nullptr, D3DLOCK_READONLY);
  if (failed(hr)) throw KestruneException("Bitmap", 79, "cannot lock", hr);
  // These values fit the decoded buffer, 400 bytes a row for a width of 100. A surface replaces
  // both with its own pitch and address.
  int pitch = pictureWidth * 4;
  std::uint8_t* argb = decoded.data();
  if (pixels) {
    D3DLOCKED_RECT locked;
    hr = pixels->lockRect(locked, nullptr, 0);
    if (failed(hr)) {
      // The luminance surface is still locked at this point and has to be released before the
      // exception leaves.
      luminance->unlockRect();
      throw KestruneException("Bitmap", 88, "cannot lock", hr);
    }
    pitch = locked.pitch;
    argb = static_cast<std::uint8_t*>(locked.bits);
  }
  takeAlpha(argb, pitch, static_cast<const std::uint8_t*>(grey.bits), grey.pitch, pictureWidth, pictureHeight);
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

// For a buffered picture this hands out the buffer itself, and no lock is taken. The pointer ends
// with the next surface() call, which frees that buffer, so do not call surface() between lock()
// and unlock().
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

// The Bitmap keeps ownership of the surface, and later calls return the same one. Pointers
// obtained from lock() before the first call are no longer valid after it.
Surface* Bitmap::surface() {
  if (pixels) return pixels.get();
  HRESULT hr =
      device.createImageSurface(static_cast<UINT>(pictureWidth), static_cast<UINT>(pictureHeight), format, pixels);
  if (failed(hr) || !pixels) throw KestruneException("Bitmap", 45, "failed to create surface", hr);
  D3DLOCKED_RECT locked;
  hr = pixels->lockRect(locked, nullptr, 0);
  if (failed(hr) || !locked.bits) throw KestruneException("Bitmap", 152, "cannot lock", hr);
  const std::size_t rowBytes = static_cast<std::size_t>(pictureWidth) * 4;
  for (int y = 0; y < pictureHeight; ++y)
    std::memcpy(static_cast<std::uint8_t*>(locked.bits) + static_cast<std::ptrdiff_t>(y) * locked.pitch,
                decoded.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
  // Swapping with an empty vector gives the memory back at once, where clear() would keep the
  // capacity.
  std::vector<std::uint8_t>().swap(decoded);
  hr = pixels->unlockRect();
  if (failed(hr)) throw KestruneException("Bitmap", 162, "cannot unlock", hr);
  return pixels.get();
}

}  // namespace kestrune
