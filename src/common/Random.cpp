/*
 * Produces random numbers in blocks: twist renews all 624 state words, and next tempers and
 * returns them one at a time.
 */
#include "common/Random.h"

namespace kestrune {

Random::Random() = default;

Random::Random(std::uint32_t s) { seed(s); }

void Random::seed(std::uint32_t s) {
  state[0] = s;
  for (int i = 1; i < 624; ++i) {
    state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  }
  index = 624;
}

void Random::twist() {
  constexpr std::uint32_t upper = 0x80000000u, lower = 0x7fffffffu, matrix = 0x9908b0dfu;
  for (int i = 0; i < 624; ++i) {
    std::uint32_t y = (state[i] & upper) | (state[(i + 1) % 624] & lower);
    // Works in place, so later words mix in ones already renewed in this pass; the order matters.
    state[i] = state[(i + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? matrix : 0u);
  }
  index = 0;
}

std::uint32_t Random::next() {
  // Both seeding and an exhausted block leave index at 624, which forces a twist before the next
  // draw.
  if (index >= 624) {
    if (index == 625) seed(5489u);
    twist();
  }
  std::uint32_t y = state[index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

int Random::nextInt(int n) { return static_cast<int>((next() & 0x7fffffffu) % static_cast<std::uint32_t>(n)); }

// A float holds 24 bits exactly, so the result cannot round up to 1.
float Random::nextFloat() { return static_cast<float>(next() & 0xFFFFFFu) * (1.0f / 16777216.0f); }

}  // namespace kestrune
