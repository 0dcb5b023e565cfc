/*
 * Fills a fresh DrawParams with the frame, position and horizontal scale, and passes it to the
 * frame set.
 */
#include "screens/DrawFrame.h"

#include "render/DrawParams.h"
#include "render/FrameSet.h"

namespace brinzel {

void drawFrame(const kestrune::FrameSet* frames, int frame, float x, float y, float scaleX) {
  if (frames == nullptr) return;
  kestrune::DrawParams p;
  p.frame = frame;
  p.x = x;
  p.y = y;
  p.scaleX = scaleX;
  frames->draw(p);
}

}  // namespace brinzel
