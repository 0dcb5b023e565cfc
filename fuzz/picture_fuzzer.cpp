// Picture decoding as a downloaded pack reaches it: the info pass, then the
// load pass into a surface of the size the info pass gave (what Bitmap
// does), and the plain decode into each wanted format.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kestrune/platform/Picture.h"
#include "support/RecordingDevice.h"

namespace {

// The decoders would honour pictures up to 16384 pixels a side; the fuzzer
// keeps to the size of the game's largest (800 x 600) so that a run stays
// quick: a header that claims more costs only the zeroing of its buffers.
constexpr unsigned long long kMaxPixels = 1ull << 19;
// Surfaces of other sizes than the picture's, for small pictures.
constexpr unsigned long long kMaxMismatched = 1ull << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  if (size < 1) return 0;
  // The first byte picks the surface format, as Bitmap's callers do.
  const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_L8};
  const D3DFORMAT wanted = formats[data[0] % 3];
  const std::uint8_t* bytes = data + 1;
  const std::size_t count = size - 1;

  const PictureInfo info = pictureInfo(bytes, count);
  if (!info.ok) return 0;
  if (info.width == 0 || info.height == 0 || info.width > kMaxPictureSide || info.height > kMaxPictureSide)
    __builtin_trap();  // the info pass let through what it promises to refuse
  if (static_cast<unsigned long long>(info.width) * info.height > kMaxPixels) return 0;

  const DecodedPicture decoded = decodePicture(bytes, count, wanted);
  if (decoded.ok) {
    const std::size_t bpp = wanted == D3DFMT_L8 ? 1 : 4;
    if (decoded.width != info.width || decoded.height != info.height ||
        decoded.pixels.size() != static_cast<std::size_t>(decoded.width) * decoded.height * bpp)
      __builtin_trap();
  }

  // One device for all runs, its call log emptied each time: the surfaces
  // are what is under test.
  static RecordingDevice device;
  device.clearRecord();
  std::unique_ptr<Surface> surface;
  // Bitmap's surface, and one smaller and one larger than the picture (a
  // companion alpha picture of another size lands in one of those).
  const unsigned sides[3][2] = {
      {info.width, info.height}, {info.width / 2 + 1, info.height / 3 + 1}, {info.width + 3, info.height + 1}};
  const bool small = static_cast<unsigned long long>(info.width) * info.height <= kMaxMismatched;
  for (const auto& side : sides) {
    if (&side != &sides[0] && !small) break;
    if (failed(device.createImageSurface(side[0], side[1], wanted, surface)) || !surface) continue;
    (void)loadSurfaceFromPicture(*surface, bytes, count);
  }
  return 0;
}
