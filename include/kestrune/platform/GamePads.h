// Game pads through SDL's game controller support: the viewport's event pump
// opens each pad as it is plugged in and turns its buttons and left stick
// into key events (see PAD_BUTTON in Api.h). A virtual pad stands in for a
// real one in scripted play and tests.
#pragma once

#include "kestrune/platform/Api.h"

namespace platform {

// Pads open now.
KPLATFORM_API int openPadCount();

// A virtual pad with a standard layout, plugged in as a real one would be:
// the pump sees it arrive. False (and nothing attached) when SDL cannot.
KPLATFORM_API bool attachVirtualPad();
// Unplugs it; false if none is attached.
KPLATFORM_API bool detachVirtualPad();
// button: 0 .. PAD_BUTTON_COUNT - 1 as in Api.h; axis: PAD_AXIS_LEFT_X/Y.
KPLATFORM_API bool setVirtualPadButton(int button, bool down);
KPLATFORM_API bool setVirtualPadAxis(int axis, int value);

}  // namespace platform
