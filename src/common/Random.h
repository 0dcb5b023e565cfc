#pragma once

#include <array>
#include <cstdint>

namespace kestrune {

// MT19937 with the reference seeding; every gameplay owner holds its own.
class Random {
public:
  Random();  // unseeded: seeds 5489 on the first draw
  explicit Random(std::uint32_t seed);
  void seed(std::uint32_t seed);
  std::uint32_t next();
  // (next & 0x7fffffff) mod n; n must be positive.
  int nextInt(int n);
  // (next & 0xFFFFFF) * 2^-24, in [0, 1).
  float nextFloat();

private:
  void twist();
  std::array<std::uint32_t, 624> state{};
  int index = 625;  // 625: never seeded
};

}  // namespace kestrune
