#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "OggStream.h"

namespace ksnd {

// One playback's way through a sound kept compressed: frames are decoded in
// order as the playback reaches them, and only a short stretch of them is
// held. Going back (a restart, a loop) decodes again from the start, which
// gives the same samples as decoding the sound whole.
class OggCursor {
public:
  // bytes (not owned) were decoded whole once already: a valid stream of
  // one layout, channels wide.
  OggCursor(const std::vector<unsigned char>& bytes, int channels);

  // Copies frame index (channels samples) into out; false past the end.
  bool frame(std::size_t index, std::int16_t* out);

  // Frames held before the one asked for: enough that the step back to the
  // frame before (interpolation) never decodes again.
  static constexpr std::size_t kept = 4096;

private:
  void restart();
  bool decodeMore();

  const std::vector<unsigned char>& bytes;
  const std::size_t channels;
  std::unique_ptr<OggStream> stream;
  std::vector<std::int16_t> held;  // frames first, first + 1, ...
  std::size_t first = 0;
};

}  // namespace ksnd
