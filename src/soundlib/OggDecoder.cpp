#include "OggDecoder.h"

#include <algorithm>
#include <cstring>

#include "OggStream.h"
#include "kestrune/KsndApi.h"

namespace ksnd {

bool OggDecoder::decode(const unsigned char* bytes, std::size_t size, Pcm& out, int& error) {
  if (bytes == nullptr || size == 0) {
    error = errorFileForm;
    return false;
  }
  OggStream stream(bytes, size);
  if (!stream.open()) {
    error = errorFileForm;
    return false;
  }
  const vorbis_info* info = stream.info();
  if (info == nullptr || info->rate <= 0 || info->channels < 1 || info->channels > 2) {
    error = errorFormat;
    return false;
  }
  Pcm pcm;
  pcm.rate = static_cast<int>(info->rate);
  pcm.channels = info->channels;
  // Room for the length the stream's last page states, so that the buffer
  // does not grow by doubling (and keep up to half of itself unused); a
  // stated length is not trusted beyond the longest sound we take.
  const std::int64_t stated = stream.statedFrames();
  if (stated > 0)
    pcm.samples.reserve(static_cast<std::size_t>(std::min<std::int64_t>(stated, static_cast<std::int64_t>(maxFrames))) *
                        static_cast<std::size_t>(pcm.channels));
  char buffer[8192];
  for (;;) {
    const vorbis_info* now = nullptr;
    long got = stream.read(buffer, sizeof buffer, now);
    if (got < 0) {
      error = errorFileForm;
      return false;
    }
    if (got == 0) break;
    // Chained streams must keep the first one's layout; we mix one format.
    if (now == nullptr || now->channels != pcm.channels || now->rate != pcm.rate) {
      error = errorFormat;
      return false;
    }
    std::size_t values = static_cast<std::size_t>(got) / 2;
    std::size_t old = pcm.samples.size();
    if ((old + values) / static_cast<std::size_t>(pcm.channels) > maxFrames) {
      error = errorMemory;
      return false;
    }
    pcm.samples.resize(old + values);
    std::memcpy(pcm.samples.data() + old, buffer, values * 2);
  }
  pcm.samples.resize(pcm.frames() * static_cast<std::size_t>(pcm.channels));
  // Kept for the sample's lifetime: only what was decoded.
  if (pcm.samples.capacity() != pcm.samples.size()) pcm.samples.shrink_to_fit();
  out = std::move(pcm);
  return true;
}

}  // namespace ksnd
