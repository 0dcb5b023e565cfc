// A decoded picture cut by its frame table, as the game's drawables do it:
// a FrameSet (named sheet) or an Image, with an optional alpha companion,
// on a device whose textures may be small enough to force tiling; then
// every frame is drawn.
//
// Input: frame width, frame height (one byte each, 0 = the picture's own
// size for an Image), a flags byte, the length of the picture (two bytes,
// little-endian), the picture, and the companion's bytes (may be empty).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "StoredZip.h"
#include "support/RecordingDevice.h"
#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/Image.h"
#include "resources/Parcel.h"
#include "common/KestruneException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int frameW = data[0];
  const int frameH = data[1];
  const std::uint8_t flags = data[2];
  std::size_t pictureLength = data[3] | (static_cast<std::size_t>(data[4]) << 8);
  const std::uint8_t* rest = data + 5;
  const std::size_t restLength = size - 5;
  if (pictureLength > restLength) pictureLength = restLength;

  fuzzpack::Entries entries{{"sheet.jpg", fuzzpack::Bytes(rest, rest + pictureLength)}};
  if (pictureLength < restLength && (flags & 0x40))
    entries.emplace_back("sheet_alpha.png", fuzzpack::Bytes(rest + pictureLength, rest + restLength));
  const fuzzpack::Bytes zip = fuzzpack::storedZip(entries);

  try {
    kestrune::Parcel parcel = kestrune::Parcel::fromMemory(zip.data(), zip.size());
    platform::RecordingDevice device;
    if (flags & 0x80) {
      // Small textures: frames and images are cut into tiles.
      device.caps().maxTextureWidth = 16u << (flags & 3);
      device.caps().maxTextureHeight = 16u << ((flags >> 2) & 3);
    }
    kestrune::Graphics2D graphics(device);
    graphics.setParcel(&parcel);
    const int pivotMode = ((flags >> 4) & 3) - 1;  // custom, top-left, centre
    const bool image = frameW == 0 || frameH == 0;
    kestrune::FrameSet* frames = nullptr;
    kestrune::Image* picture = nullptr;
    if (image) {
      picture = graphics.createImage("sheet.jpg", 1);
      picture->setPivotMode(pivotMode > 1 ? 1 : pivotMode);
      picture->setAlpha(flags & 0x20);
    } else {
      frames = graphics.createFrameSet("sheet.jpg", 1, frameW, frameH);
      frames->setPivotMode(pivotMode > 1 ? 1 : pivotMode);
      frames->setPivot(static_cast<float>(frameW / 2), static_cast<float>(frameH / 3));
      frames->setAlpha(flags & 0x20);
    }
    graphics.loadQueued();
    kestrune::DrawParams p;
    p.rotation = 0.5f;
    p.scaleX = 1.5f;
    if (picture) picture->draw(p);
    if (frames) {
      const int drawn = frames->isTiled() ? static_cast<int>(frames->tileBitmaps().size())
                                          : static_cast<int>(frames->frameBitmaps().size());
      for (int f = -1; f <= drawn; ++f) frames->drawFrame(f, 10.0f, 20.0f, 0.25f, 0.5f, 1.0f, 0.5f);
    }
    graphics.flush();
    graphics.unloadGroup(1);
  } catch (const kestrune::KestruneException&) {
  }
  return 0;
}
