// A parcel whose directory cannot be read to the end (memory runs out in
// the middle) gives back its archive and its descriptors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "ZipFixture.h"
#include "resources/Parcel.h"

namespace {

// Allocations through operator new left before the next one fails, on this
// thread only; negative: never fail.
thread_local long allocationsLeft = -1;

int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

}  // namespace

void* operator new(std::size_t size) {
  if (allocationsLeft == 0) throw std::bad_alloc();
  if (allocationsLeft > 0) --allocationsLeft;
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(ParcelFailure, AFailedDirectoryReadLeavesNothingOpen) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("parcel-failure-" + std::to_string(::getpid()) + ".par");
  writeZip(path, {{"a.txt", "alpha"}, {"b/c.txt", "gamma"}, {"d.txt", "delta", false}});
  const int before = openDescriptors();
  int failures = 0;
  for (long n = 0;; ++n) {
    allocationsLeft = n;
    bool failed = false;
    try {
      kestrune::Parcel parcel(path.string());
      allocationsLeft = -1;
      EXPECT_EQ(parcel.entries().size(), 3u);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    allocationsLeft = -1;
    EXPECT_EQ(openDescriptors(), before) << "failing allocation " << n;
    if (!failed) break;
    ++failures;
  }
  // The directory read allocates: some of those failures came from inside it.
  EXPECT_GT(failures, 0);
  std::filesystem::remove(path);
}
