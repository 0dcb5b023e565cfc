#pragma once

#include <cstdint>
#include <deque>

#include "Output.h"

namespace ksnd {

// The device that mixes into nothing. It keeps the latest frames so tests
// can check what was mixed; nothing is ever waiting to be heard.
class SilentOutput : public Output {
public:
  static constexpr std::uint32_t keptFrames = 44100u * 10u;

  std::uint32_t queuedFrames() const override { return 0; }
  void queue(const std::int16_t* frames, std::uint32_t count) override;
  std::uint32_t take(std::int16_t* out, std::uint32_t maxFrames);

private:
  std::deque<std::int16_t> kept;  // interleaved stereo
};

}  // namespace ksnd
