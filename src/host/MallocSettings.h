#pragma once

#include <cstddef>

namespace brinzel::host {

// The process's allocator settings, made once at the start of main before
// any thread exists.
//
// The game's large blocks are one-shot: decoded pictures, the cut-out
// bitmaps of a load batch, decoded sound, the GL driver's texture storage.
// glibc serves a block of 128 KiB or more with its own mapping, but after
// the first such block is freed it raises that threshold to the freed size
// (up to 32 MiB), so the later ones come out of the malloc arenas, where
// their pages stay resident after they are freed: about 25 MB of a level's
// peak. A fixed threshold turns that adjustment off, and every block from
// it on goes back to the system when it is freed.
class MallocSettings {
public:
  static constexpr std::size_t mappedFrom = 1024 * 1024;

  // False when the allocator refused the setting.
  static bool apply();
};

}  // namespace brinzel::host
