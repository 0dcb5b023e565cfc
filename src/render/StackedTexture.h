#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kestrune/platform/Device.h"
#include "render/Graphics2DObject.h"

namespace kestrune {

class Parcel;

// Pictures of one width stacked top to bottom in one device texture, so
// that strips using any of them go in one draw call. Each part has a copy
// of its first row above it and of its last row below it: linear filtering
// at a part's edge then reads what it would read in a texture of its own
// clamped along v. Along u every part spans the whole width, so wrapping
// along u is unchanged.
class StackedTexture : public Graphics2DObject {
public:
  StackedTexture(std::vector<std::string> names, const Parcel* parcel, platform::Device& device, bool alpha);
  ~StackedTexture() override;

  // Pictures of different widths cannot be stacked: no texture then, and
  // loaded stays false.
  platform::Texture* deviceTexture() const { return texture.get(); }
  std::size_t parts() const { return names.size(); }
  // A part's own v (0 top, 1 bottom) is offset + v * scale in the stack.
  float vOffset(std::size_t part) const { return offsets.at(part); }
  float vScale(std::size_t part) const { return scales.at(part); }

protected:
  void loadFrom(PicturePrefetch* ahead) override;

private:
  std::unique_ptr<platform::Texture> texture;
  std::vector<std::string> names;
  std::vector<float> offsets;
  std::vector<float> scales;
  bool alpha;
  const Parcel* parcel;
  platform::Device& device;
};

}  // namespace kestrune
