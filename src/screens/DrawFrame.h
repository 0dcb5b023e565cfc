#pragma once

namespace kestrune {
class FrameSet;
}

namespace brinzel {

// Draws one frame of a frame set at (x, y), stretched across by scaleX, with
// the frame set's own defaults for the rest; nothing when it is not loaded.
void drawFrame(const kestrune::FrameSet* frames, int frame, float x, float y, float scaleX = 1.0f);

}  // namespace brinzel
