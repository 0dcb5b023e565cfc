// A downloaded pack through the loads the game runs once it has arrived:
// the title screen's pictures and fonts (StateTitle::downloadFinished for
// the title pack), then every picture and font of the levels
// (App::loadMainResources building the LevelArt from the game pack), on a
// recording device. A pack holds either; the input is tried as both.
//
// The mutator changes the entries, not the zip framing: it unpacks the
// archive, mutates one entry (or renames one, or drops one) and packs it
// again, so most inputs get past the archive checks to the decoders.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <random>

#include "StoredZip.h"
#include "support/RecordingDevice.h"
#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/Image.h"
#include "render/Text.h"
#include "resources/Parcel.h"
#include "screens/LevelArt.h"
#include "common/KestruneException.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

void titleLoads(kestrune::Graphics2D& graphics) {
  constexpr int group = 12;
  graphics.createImage("intro_screen.jpg", group);
  kestrune::FrameSet* windowed = graphics.createFrameSet("button_normal.jpg", group, 256, 58);
  windowed->setPivot(128, 29);
  kestrune::FrameSet* full = graphics.createFrameSet("button_fullscreen.jpg", group, 256, 58);
  full->setPivot(128, 29);
  graphics.createText("ERB_____.PFB", 40, group);
  graphics.createText("ERB_____.PFB", 18, group);
  graphics.loadQueued();
  graphics.unloadGroup(group);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    kestrune::Parcel parcel = kestrune::Parcel::fromMemory(data, size);
    platform::RecordingDevice device;
    kestrune::Graphics2D graphics(device);
    graphics.setParcel(&parcel);
    if (parcel.contains("intro_screen.jpg") && !parcel.contains("bubble.jpg")) {
      titleLoads(graphics);
    } else {
      brinzel::LevelArt art;
      art.load(graphics);
      (void)art.gameplayArt();
    }
  } catch (const kestrune::KestruneException&) {
  }
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  fuzzpack::Entries entries;
  if (!fuzzpack::unpack(data, size, entries) || entries.empty()) return LLVMFuzzerMutate(data, size, maxSize);
  std::minstd_rand random(seed);
  const std::size_t pick = random() % entries.size();
  fuzzpack::Bytes& bytes = entries[pick].second;
  switch (random() % 16) {
    case 0:  // a name the game asks for goes missing
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(pick));
      break;
    case 1:  // another entry's bytes under this name
      bytes = entries[random() % entries.size()].second;
      break;
    default: {
      const std::size_t room = std::min<std::size_t>(maxSize > size ? maxSize - size : 0, 4096);
      const std::size_t used = bytes.size();
      if (used + room == 0) break;
      bytes.resize(used + room);
      bytes.resize(LLVMFuzzerMutate(bytes.data(), used, used + room));
      break;
    }
  }
  const fuzzpack::Bytes out = fuzzpack::storedZip(entries);
  if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}
