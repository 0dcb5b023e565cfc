#pragma once

#include <memory>
#include <string>

#include "kestrune/platform/Device.h"
#include "render/Graphics2DObject.h"

namespace kestrune {

class Parcel;

// A picture in a device texture of its own, outside the atlas, for code that
// draws through the device or through mesh quads.
class Texture : public Graphics2DObject {
public:
  Texture(const std::string& name, const Parcel* parcel, platform::Device& device, bool alpha);
  ~Texture() override;

  platform::Texture* deviceTexture() const { return texture.get(); }

protected:
  void loadFrom(PicturePrefetch* ahead) override;

private:
  std::unique_ptr<platform::Texture> texture;
  bool alpha;
  const Parcel* parcel;
  platform::Device& device;
  std::string name;
};

}  // namespace kestrune
