#pragma once

#include "render/Emitter.h"

namespace brinzel {

// Bursts int(size x 12) puffs every fifth tick around its centre.
class ExplosionEmitter : public kestrune::Emitter {
public:
  ExplosionEmitter(int count, float size, float x, float y) : Emitter(count), size(size), x(x), y(y) {}
  bool update(int tick) override;

  float size, x, y;
};

}  // namespace brinzel
