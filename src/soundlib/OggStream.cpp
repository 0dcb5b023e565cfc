/*
 * Feeds a block of memory to vorbisfile through read, seek and tell callbacks and hands back
 * 16-bit PCM. open() must succeed first; until then the other methods return null, 0 or -1. The
 * callbacks share one position within the block, and vorbisfile keeps a pointer to it, so the
 * object must stay where it is.
 */
#include "OggStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ksnd {

namespace {

std::size_t readMemory(void* out, std::size_t size, std::size_t count, void* source) {
  auto* stream = static_cast<OggStream::Memory*>(source);
  if (size == 0) return 0;
  std::size_t wanted = size * count;
  std::size_t left = stream->size - stream->position;
  // Whole items only: with 18 bytes left, a request for 10 items of 4 bytes copies 16 bytes and
  // returns 4.
  std::size_t taken = std::min(wanted, left) / size * size;
  std::memcpy(out, stream->bytes + stream->position, taken);
  stream->position += taken;
  return taken / size;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* stream = static_cast<OggStream::Memory*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(stream->position);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(stream->size);
  ogg_int64_t target = base + offset;
  // The end itself is a valid target, since vorbisfile seeks there to learn the length.
  if (target < 0 || target > static_cast<ogg_int64_t>(stream->size)) return -1;
  stream->position = static_cast<std::size_t>(target);
  return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<OggStream::Memory*>(source)->position); }

}  // namespace

OggStream::~OggStream() {
  if (opened) ov_clear(&file);
}

bool OggStream::open() {
  if (memory.bytes == nullptr || memory.size == 0) return false;
  ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
  opened = ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) == 0;
  return opened;
}

const vorbis_info* OggStream::info() { return opened ? ov_info(&file, -1) : nullptr; }

std::int64_t OggStream::statedFrames() {
  if (!opened) return 0;
  const ogg_int64_t stated = ov_pcm_total(&file, -1);
  return stated > 0 ? static_cast<std::int64_t>(stated) : 0;
}

long OggStream::read(char* buffer, int bytes, const vorbis_info*& layout) {
  if (!opened) return -1;
  for (;;) {
    int section = 0;
    long got = ov_read(&file, buffer, bytes, 0, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a gap in the stream: keep what follows
    // Links of a chained stream may differ in rate or channels, so the layout is set with each
    // block.
    if (got > 0) layout = ov_info(&file, section);
    return got;
  }
}

}  // namespace ksnd
