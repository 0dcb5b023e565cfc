#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "host/MallocSettings.h"

using brinzel::host::MallocSettings;

// The address sanitizer brings an allocator of its own, which glibc's
// settings and counters do not reach.
#if defined(__SANITIZE_ADDRESS__)
#define BRINZEL_GLIBC_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRINZEL_GLIBC_MALLOC 0
#endif
#endif
#ifndef BRINZEL_GLIBC_MALLOC
#define BRINZEL_GLIBC_MALLOC 1
#endif

namespace {

// Blocks served by a mapping of their own, live now.
std::size_t mappedBlocks() { return mallinfo2().hblks; }

// A block at the threshold, written so that its pages are real.
void* touched(std::size_t size) {
  void* block = std::malloc(size);
  if (block != nullptr) std::memset(block, 1, size);
  return block;
}

// Left to itself, glibc raises its threshold to the size of a mapped block
// when that is freed, and the next block of that size stays in the arena
// for good. With the settings each of them is mapped and given back.
TEST(MallocSettings, BlocksFromTheThresholdOnAreMappedEveryTime) {
  if (!BRINZEL_GLIBC_MALLOC) GTEST_SKIP() << "not glibc's allocator";
  ASSERT_TRUE(MallocSettings::apply());
  const std::size_t size = MallocSettings::mappedFrom + 4096;
  for (int round = 0; round < 3; ++round) {
    const std::size_t before = mappedBlocks();
    void* block = touched(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mappedBlocks(), before + 1) << "round " << round;
    std::free(block);
    EXPECT_EQ(mappedBlocks(), before) << "round " << round;
  }
  // Smaller blocks stay in the arena, where reusing them is cheap.
  const std::size_t before = mappedBlocks();
  void* small = touched(MallocSettings::mappedFrom / 4);
  EXPECT_EQ(mappedBlocks(), before);
  std::free(small);
}

}  // namespace
