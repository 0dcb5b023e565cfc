#pragma once

#include "gameplay/draw/particles/BubbleParticle.h"
#include "render/Emitter.h"

namespace brinzel {

// Releases bubbles, or specks of foam, in bursts; the two differ only in
// their pattern.
class BubbleEmitter : public kestrune::Emitter {
public:
  struct Pattern {
    int burstReset;  // a burst every burstReset + 1 ticks
    int perBurst;
    int spread;  // each placed rand() % spread + offset from (x, y) on both axes
    int offset;
    // Each axis's speed is (speedSpan * r - 1) * speed, r from particleRandom().
    float speedSpan;
    float speed;
    int life;
    const BubbleParticle::Look* look;
  };
  static const Pattern bubbles;  // one bubble every eighth tick
  static const Pattern foam;     // ten specks every third tick

  BubbleEmitter(const Pattern& pattern, int count, float x, float y) : Emitter(count), x(x), y(y), pattern(&pattern) {}
  bool update(int tick) override;

  float x, y;

private:
  const Pattern* pattern;
};

}  // namespace brinzel
