#pragma once

namespace kestrune {
class FrameSet;
}

namespace brinzel {

// One frame of a frame set as gameplay draws it: always at depth 0.5.
struct Sprite {
  int frame = 0;
  float x = 0.0f;
  float y = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float rotation = 0.0f;
  float alpha = 1.0f;
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
};

// Drawing goes through this so the rules never need a device; the game's
// implementation hands each sprite to its FrameSet.
class SpriteDrawer {
public:
  virtual ~SpriteDrawer() = default;
  virtual void draw(const kestrune::FrameSet* pictures, const Sprite& sprite) = 0;
};

}  // namespace brinzel
