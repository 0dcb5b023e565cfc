/*
 * Copies a gameplay sprite's fields into the renderer's draw parameters and lets the frame set
 * draw it, setting the depth itself because a sprite carries none.
 */
#include "gameplay/draw/FrameSetDrawer.h"

#include "render/FrameSet.h"

namespace brinzel {

void FrameSetDrawer::draw(const kestrune::FrameSet* pictures, const Sprite& s) {
  if (!pictures) return;  // art not loaded (demonstration, tests)
  kestrune::DrawParams p;
  p.frame = s.frame;
  p.x = s.x;
  p.y = s.y;
  p.depth = 0.5f;
  p.alpha = s.alpha;
  p.red = s.red;
  p.green = s.green;
  p.blue = s.blue;
  p.rotation = s.rotation;
  p.scaleX = s.scaleX;
  p.scaleY = s.scaleY;
  pictures->draw(p);
}

}  // namespace brinzel
