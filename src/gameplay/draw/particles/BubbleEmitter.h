#pragma once

#include "render/Emitter.h"

namespace brinzel {

// Releases a bubble every eighth tick.
class BubbleEmitter : public kestrune::Emitter {
public:
  BubbleEmitter(int count, float x, float y) : Emitter(count), x(x), y(y) {}
  bool update(int tick) override;

  float x, y;
};

}  // namespace brinzel
