// Whether a frame's depth test can decide anything. A 2-D frame clears the
// depth buffer and draws every fragment at one depth with "less or equal":
// every fragment passes, so the frame can be drawn with the test off: the
// same pixels for less work.
#pragma once

#include "FrameRecording.h"
#include "kestrune/platform/Api.h"

namespace platform {

// False if every depth-tested draw of the frame passes its test at every
// fragment: the frame begins by clearing the whole depth buffer (before any
// depth-tested draw), every depth-tested vertex lands at one and the same
// depth through an affine transform whose depth does not vary across the
// picture, that depth lies at or before every depth-clear value of the
// frame, and the test is "less or equal" or "always".
KPLATFORM_API bool frameNeedsDepth(const FrameRecording& frame);

}  // namespace platform
