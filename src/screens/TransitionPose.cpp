/*
 * Copies a pose into draw parameters for a frame set; the submarine's two layers both go through
 * that one path.
 */
#include "screens/TransitionPose.h"

#include <algorithm>

#include "render/DrawParams.h"
#include "render/FrameSet.h"

namespace brinzel {

void TransitionPose::draw(const kestrune::FrameSet* frames, float scaleX, float scaleY) const {
  if (frames == nullptr || alpha <= 0.0f) return;
  kestrune::DrawParams p;
  p.frame = frame;
  p.x = static_cast<float>(x);
  p.y = static_cast<float>(y);
  // Only the top needs clamping, as zero and below returned earlier: 1.3 becomes 1.
  p.alpha = std::min(1.0f, alpha);
  p.scaleX = scaleX;
  p.scaleY = scaleY;
  frames->draw(p);
}

void TransitionPose::drawSubmarine(const kestrune::FrameSet* body, const kestrune::FrameSet* surface) const {
  draw(body, scale, scale);
  if (frame != 10) return;
  // The copy keeps position, scale and alpha, so the overlay fades with the body.
  TransitionPose over = *this;
  over.frame = 4;
  over.draw(surface, scale, scale);
}

}  // namespace brinzel
