// Which GL device draws for which window, so captures can be asked for by
// window handle from any thread.
#pragma once

#include <functional>

#include "kestrune/platform/Api.h"

namespace platform {

class GlDevice;

void registerDevice(HWND window, GlDevice* device);
void unregisterDevice(GlDevice* device);
// Calls use with the window's device, which cannot be unregistered (and so
// destroyed) meanwhile; false, without a call, when the window has none.
bool withDeviceOf(HWND window, const std::function<void(GlDevice&)>& use);

}  // namespace platform
