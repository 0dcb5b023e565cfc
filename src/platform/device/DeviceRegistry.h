// Which GL device draws for which window, so captures can be asked for by
// window handle.
#pragma once

#include "kestrune/platform/Api.h"

namespace platform {

class GlDevice;

void registerDevice(HWND window, GlDevice* device);
void unregisterDevice(GlDevice* device);
GlDevice* deviceForWindow(HWND window);

}  // namespace platform
