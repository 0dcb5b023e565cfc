// The text loader on font bytes from a pack: FreeType opens the face,
// every character of the set is rasterised into a cell and registered, and
// a line is measured and drawn.
//
// Input: the pixel size (one byte, 4 ... 67), then the font file.
#include <cstddef>
#include <cstdint>

#include "StoredZip.h"
#include "support/RecordingDevice.h"
#include "render/Graphics2D.h"
#include "render/Text.h"
#include "resources/Parcel.h"
#include "common/KestruneException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int pixelSize = 4 + data[0] % 64;
  const fuzzpack::Bytes zip = fuzzpack::storedZip({{"font.ttf", fuzzpack::Bytes(data + 1, data + size)}});
  try {
    kestrune::Parcel parcel = kestrune::Parcel::fromMemory(zip.data(), zip.size());
    platform::RecordingDevice device;
    kestrune::Graphics2D graphics(device);
    graphics.setParcel(&parcel);
    kestrune::Text* text = graphics.createText("font.ttf", pixelSize, 1);
    graphics.loadQueued();
    const char* line = "Score 1234\nNiveau \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xC5\x93";
    (void)text->measure(line, 1.0f);
    text->drawText(line, 10.0f, 50.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    kestrune::drawWrapped(kestrune::DrawParams{}, *text, "a few words to wrap around", 40);
    graphics.flush();
  } catch (const kestrune::KestruneException&) {
  }
  return 0;
}
