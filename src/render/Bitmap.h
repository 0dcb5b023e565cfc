#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrune/platform/Device.h"

namespace kestrune {

class Parcel;
class PicturePrefetch;

// One picture from a parcel as 32-bit pixels in a system-memory surface. An
// A8R8G8B8 picture takes its alpha from "<name>_alpha.png" when the parcel
// holds one.
class Bitmap {
public:
  // ahead: pictures decoded ahead by the loader, taken from it when there
  // (null: none); the bytes are read and decoded here otherwise.
  Bitmap(platform::Device& device, const Parcel& parcel, const std::string& name, platform::D3DFORMAT format,
         PicturePrefetch* ahead = nullptr);
  virtual ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  static std::string companionName(const std::string& name);

  int width() const { return pictureWidth; }
  int height() const { return pictureHeight; }
  // Whole-picture lock; pitch in bytes.
  void lock(int& pitch, std::uint32_t*& pixels);
  void unlock();
  // The pixels as a system-memory surface, made on first use for a picture
  // decoded ahead.
  platform::Surface* surface();

private:
  platform::Device& device;
  platform::D3DFORMAT format;
  int pictureWidth = 0;
  int pictureHeight = 0;
  // A picture decoded ahead stays in the decoder's buffer (A8R8G8B8 rows,
  // tightly packed): most loads only read it, so no surface is made and
  // filled for them. Otherwise, or once surface() was asked, pixels.
  std::vector<std::uint8_t> decoded;
  std::unique_ptr<platform::Surface> pixels;
};

}  // namespace kestrune
