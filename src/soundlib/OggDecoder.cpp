#include "OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "kestrune/KsndApi.h"

namespace ksnd {

namespace {

struct MemoryStream {
  const unsigned char* bytes;
  std::size_t size;
  std::size_t position;
};

std::size_t readMemory(void* out, std::size_t size, std::size_t count, void* source) {
  auto* stream = static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  std::size_t wanted = size * count;
  std::size_t left = stream->size - stream->position;
  std::size_t taken = std::min(wanted, left) / size * size;
  std::memcpy(out, stream->bytes + stream->position, taken);
  stream->position += taken;
  return taken / size;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* stream = static_cast<MemoryStream*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(stream->position);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(stream->size);
  ogg_int64_t target = base + offset;
  if (target < 0 || target > static_cast<ogg_int64_t>(stream->size)) return -1;
  stream->position = static_cast<std::size_t>(target);
  return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->position); }

}  // namespace

bool OggDecoder::decode(const unsigned char* bytes, std::size_t size, Pcm& out, int& error) {
  if (bytes == nullptr || size == 0) {
    error = errorFileForm;
    return false;
  }
  MemoryStream stream{bytes, size, 0};
  ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
  OggVorbis_File file;
  if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) {
    error = errorFileForm;
    return false;
  }
  vorbis_info* info = ov_info(&file, -1);
  if (info == nullptr || info->rate <= 0 || info->channels < 1 || info->channels > 2) {
    ov_clear(&file);
    error = errorFormat;
    return false;
  }
  Pcm pcm;
  pcm.rate = static_cast<int>(info->rate);
  pcm.channels = info->channels;
  // Room for the length the stream's last page states, so that the buffer
  // does not grow by doubling (and keep up to half of itself unused); a
  // stated length is not trusted beyond the longest sound we take.
  const ogg_int64_t stated = ov_pcm_total(&file, -1);
  if (stated > 0)
    pcm.samples.reserve(static_cast<std::size_t>(std::min<ogg_int64_t>(stated, static_cast<ogg_int64_t>(maxFrames))) *
                        static_cast<std::size_t>(pcm.channels));
  char buffer[8192];
  int section = 0;
  bool ok = true;
  for (;;) {
    long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a gap in the stream: keep what follows
    if (got < 0) {
      ok = false;
      error = errorFileForm;
      break;
    }
    if (got == 0) break;
    // Chained streams must keep the first one's layout; we mix one format.
    vorbis_info* now = ov_info(&file, section);
    if (now == nullptr || now->channels != pcm.channels || now->rate != pcm.rate) {
      ok = false;
      error = errorFormat;
      break;
    }
    std::size_t values = static_cast<std::size_t>(got) / 2;
    std::size_t old = pcm.samples.size();
    if ((old + values) / static_cast<std::size_t>(pcm.channels) > maxFrames) {
      ok = false;
      error = errorMemory;
      break;
    }
    pcm.samples.resize(old + values);
    std::memcpy(pcm.samples.data() + old, buffer, values * 2);
  }
  ov_clear(&file);
  if (!ok) return false;
  pcm.samples.resize(pcm.frames() * static_cast<std::size_t>(pcm.channels));
  // Kept for the sample's lifetime: only what was decoded.
  if (pcm.samples.capacity() != pcm.samples.size()) pcm.samples.shrink_to_fit();
  out = std::move(pcm);
  return true;
}

}  // namespace ksnd
