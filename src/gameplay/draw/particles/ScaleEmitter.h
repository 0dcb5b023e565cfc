#pragma once

#include <cstdint>

#include "render/Emitter.h"

namespace brinzel {

// The scales and sparkles of a destroyed eel segment, every third tick.
class ScaleEmitter : public kestrune::Emitter {
public:
  ScaleEmitter(int count, std::uint32_t colour, float x, float y) : Emitter(count), colour(colour), x(x), y(y) {}
  bool update(int tick) override;

  kestrune::FrameSet* sparkle = nullptr;
  std::uint32_t colour;  // 0xRRGGBB
  float x, y;
};

}  // namespace brinzel
