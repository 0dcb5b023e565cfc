#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace brinzel::host {

// A new game's random seed from the system's random source, so that no two
// games lay out the same levels. 0 to 2^30 - 1: the levels count the seed up
// by one each, far from the end of an int. Should the source fail (a kernel
// without getrandom), the clock and the process id stand in for it.
class FreshSeed {
public:
  // Fills `bytes` with random bytes; false when the source failed.
  using Source = std::function<bool(void* bytes, std::size_t count)>;

  FreshSeed();
  explicit FreshSeed(Source source);
  int next() const;

private:
  Source source;
};

}  // namespace brinzel::host
