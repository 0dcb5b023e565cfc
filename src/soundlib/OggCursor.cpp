/*
 * Serves frames of a compressed sound by index from a sliding window that begins at frame first
 * and grows by decoding. An index before the window reopens the stream and decodes forward from
 * the beginning.
 */
#include "OggCursor.h"

#include <algorithm>
#include <cstring>

namespace ksnd {

OggCursor::OggCursor(const std::vector<unsigned char>& bytes, int channels)
    : bytes(bytes), channels(static_cast<std::size_t>(channels)) {}

void OggCursor::restart() {
  stream = std::make_unique<OggStream>(bytes.data(), bytes.size());
  // Without a stream decodeMore() fails, so frame() returns false, and the next call tries to open
  // it again.
  if (!stream->open()) stream.reset();
  held.clear();
  first = 0;
}

bool OggCursor::decodeMore() {
  if (!stream) return false;
  char buffer[8192];
  const vorbis_info* layout = nullptr;
  const long got = stream->read(buffer, sizeof buffer, layout);
  if (got <= 0) return false;
  const std::size_t values = static_cast<std::size_t>(got) / 2;
  const std::size_t old = held.size();
  held.resize(old + values);
  std::memcpy(held.data() + old, buffer, values * 2);
  return true;
}

bool OggCursor::frame(std::size_t index, std::int16_t* out) {
  if (!stream || index < first) restart();
  while (index >= first + held.size() / channels) {
    // Let go of what lies well behind the playback before decoding on.
    const std::size_t behind = index - first;
    // With first at 0 and 5000 frames held, asking for frame 5000 drops 904 of them and first
    // becomes 904.
    if (behind > kept) {
      const std::size_t dropped = std::min(behind - kept, held.size() / channels);
      held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(dropped * channels));
      first += dropped;
    }
    if (!decodeMore()) return false;
  }
  std::memcpy(out, held.data() + (index - first) * channels, channels * sizeof(std::int16_t));
  return true;
}

}  // namespace ksnd
