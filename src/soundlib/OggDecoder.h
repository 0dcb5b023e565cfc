#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ksnd {

// Decoded PCM: 16-bit, interleaved, one or two channels.
struct Pcm {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Decodes a whole Ogg Vorbis stream held in memory. Returns false and sets
// error (one of ksnd::Error) when the bytes are not a usable stream.
class OggDecoder {
public:
  // Decoded sounds are held whole in memory; anything longer is refused.
  static constexpr std::size_t maxFrames = 44100u * 60u * 10u;

  static bool decode(const unsigned char* bytes, std::size_t size, Pcm& out, int& error);
};

}  // namespace ksnd
