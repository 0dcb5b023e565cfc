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
//
// Those mappings are filled as soon as they are made (the software
// rasteriser clears a new texture whole), one page fault per 4 KiB: with
// huge pages a new atlas page costs a few faults instead of thousands.
// glibc asks the kernel for them only when its tunable says so, and it
// reads its tunables as the process starts.
class MallocSettings {
public:
  static constexpr std::size_t mappedFrom = 1024 * 1024;
  static constexpr const char* hugePagesTunable = "glibc.malloc.hugetlb=1";

  // False when the allocator refused the setting.
  static bool apply();
  // Starts this program again, same arguments, with GLIBC_TUNABLES set to
  // hugePagesTunable; does not return when it did. Does nothing (false)
  // when the environment has GLIBC_TUNABLES already, whoever set it having
  // chosen, or when the restart fails. Call it first thing in main.
  static bool restartWithHugePages();
};

}  // namespace brinzel::host
