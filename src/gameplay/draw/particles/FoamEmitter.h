#pragma once

#include "render/Emitter.h"

namespace brinzel {

// Throws ten specks of foam every third tick.
class FoamEmitter : public kestrune::Emitter {
public:
  FoamEmitter(int count, float x, float y) : Emitter(count), x(x), y(y) {}
  bool update(int tick) override;

  float x, y;
};

}  // namespace brinzel
