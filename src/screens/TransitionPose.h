#pragma once

namespace kestrune {
class FrameSet;
}

namespace brinzel {

// Where a level transition draws one of its pictures on a frame.
struct TransitionPose {
  int x = 0;
  int y = 0;
  float scale = 1.0f;
  int frame = 0;
  float alpha = 1.0f;

  // Draws the pose's frame, scaled as given; a missing picture or a pose
  // that has faded out draws nothing.
  void draw(const kestrune::FrameSet* frames, float scaleX, float scaleY) const;
  // The submarine of the level transitions at this pose and its own scale;
  // on its surfaced frame (10) with the surface's frame 4 over it.
  void drawSubmarine(const kestrune::FrameSet* body, const kestrune::FrameSet* surface) const;
};

}  // namespace brinzel
