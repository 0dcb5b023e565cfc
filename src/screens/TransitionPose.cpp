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
  p.alpha = std::min(1.0f, alpha);
  p.scaleX = scaleX;
  p.scaleY = scaleY;
  frames->draw(p);
}

}  // namespace brinzel
