// Screenshots: the next present() of the device writes its back buffer as a
// PNG file. Used for screenshots and end-to-end tests.
#pragma once

#include <string>

#include "kestrune/platform/Device.h"

namespace platform {

// One capture per request; a newer request for the same device replaces an
// older one not yet taken. False when the device cannot capture.
KPLATFORM_API bool requestFrameCapture(Device& device, const std::string& path);
// The device of a window (the one made by createGlDevice(HWND, ...) or
// createDirect3D()->createDevice for that window).
// Safe from any thread (a host script asks from its own).
KPLATFORM_API bool requestFrameCapture(HWND window, const std::string& path);

// The same for what the window shows after the next present(): the whole
// window, bars and scaling included.
KPLATFORM_API bool requestWindowCapture(Device& device, const std::string& path);
KPLATFORM_API bool requestWindowCapture(HWND window, const std::string& path);

}  // namespace platform
