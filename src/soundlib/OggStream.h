#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>

namespace ksnd {

// An Ogg Vorbis stream held in memory (not owned), decoded in order from its
// start into 16-bit interleaved samples.
class OggStream {
public:
  OggStream(const unsigned char* bytes, std::size_t size) : memory{bytes, size, 0} {}
  ~OggStream();
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  // False when the bytes do not start an Ogg Vorbis stream.
  bool open();
  // The layout of the stream's first link; null before a successful open.
  const vorbis_info* info();
  // The length the stream states (from its last page), or 0 when unknown.
  std::int64_t statedFrames();
  // Decodes into buffer (bytes, a whole number of samples); returns the bytes
  // written, 0 at the end, negative on a damaged stream. layout is the
  // stream link's layout of what was written.
  long read(char* buffer, int bytes, const vorbis_info*& layout);

  struct Memory {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t position;
  };

private:
  Memory memory;
  OggVorbis_File file{};
  bool opened = false;
};

}  // namespace ksnd
