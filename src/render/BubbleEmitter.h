#pragma once

#include "render/Emitter.h"

namespace kestrune {

// Releases a bubble every eighth tick.
class BubbleEmitter : public Emitter {
public:
  BubbleEmitter(int count, float x, float y) : Emitter(count), x(x), y(y) {}
  bool update(int tick) override;

  float x, y;
};

}  // namespace kestrune
