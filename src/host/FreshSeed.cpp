/*
 * Draws 30-bit seeds from the kernel's random source, or from the clocks and the process id when
 * that source reports failure. The source is passed in as a function, with systemRandom() as the
 * default, so a caller can supply its own.
 */
#include "host/FreshSeed.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace brinzel::host {

namespace {

// Thirty one bits, so the cast to int in next() cannot give a negative number.
constexpr std::uint32_t seedMask = (1u << 30) - 1;

bool systemRandom(void* bytes, std::size_t count) {
  auto* at = static_cast<unsigned char*>(bytes);
  while (count > 0) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal; the loop goes on
    // until the buffer is full.
    const ssize_t got = ::getrandom(at, count, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

// Not random, but different from one start to the next.
std::uint32_t clockAndProcess() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
                   std::chrono::system_clock::now().time_since_epoch().count();
  // The process id sits in the upper half, so processes started at the same moment still differ.
  std::uint64_t mixed = static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(::getpid()) << 32);
  // splitmix64's finaliser spreads the few changing bits over the word.
  mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ull;
  mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebull;
  return static_cast<std::uint32_t>(mixed ^ (mixed >> 31));
}

}  // namespace

FreshSeed::FreshSeed() : FreshSeed(&systemRandom) {}

FreshSeed::FreshSeed(Source source) : source(std::move(source)) {}

int FreshSeed::next() const {
  std::uint32_t word = 0;
  // An empty source counts as a failed one. The fallback replaces the whole word, including bytes
  // a failing source may have filled.
  if (!source || !source(&word, sizeof word)) word = clockAndProcess();
  return static_cast<int>(word & seedMask);
}

}  // namespace brinzel::host
