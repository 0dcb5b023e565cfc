// Where a back buffer lands in a window of another size: scaled as large as
// fits with its aspect kept, centred, black bars on the remaining sides.
#pragma once

#include "kestrune/platform/DeviceTypes.h"

namespace platform {

// The destination rectangle in window pixels, top-left origin.
KPLATFORM_API RECT letterbox(int sourceWidth, int sourceHeight, int windowWidth, int windowHeight);
// A window pixel back in back-buffer pixels through the same letterbox
// (outside the picture, beyond its edges); unchanged when the sizes agree.
KPLATFORM_API POINT windowToBackBuffer(int x, int y, int sourceWidth, int sourceHeight, int windowWidth,
                                       int windowHeight);

}  // namespace platform
