#pragma once

#include "gameplay/SpriteDrawer.h"

namespace brinzel {

// Draws gameplay sprites with their frame sets at depth 0.5, normal blending.
class FrameSetDrawer : public SpriteDrawer {
public:
  void draw(const kestrune::FrameSet* pictures, const Sprite& sprite) override;
};

}  // namespace brinzel
