/*
 * Passes each capture request on to a GlDevice, found by casting the given Device or by looking up
 * the window. True means only that the device was asked, not that an image was written.
 */
#include "kestrune/platform/FrameCapture.h"

#include "DeviceRegistry.h"
#include "GlDevice.h"

namespace platform {

namespace {

// Takes no registry lock, so the caller must keep the device alive during the call.
bool request(Device& device, const std::string& path, bool wholeWindow) {
  auto* gl = dynamic_cast<GlDevice*>(&device);
  if (!gl || path.empty()) return false;
  gl->requestCapture(path, wholeWindow);
  return true;
}

bool request(HWND window, const std::string& path, bool wholeWindow) {
  // Asked from any thread: the registry keeps the device from being
  // destroyed while it is asked.
  if (path.empty()) return false;
  // False also when no device is registered for the window.
  return withDeviceOf(window, [&](GlDevice& device) { device.requestCapture(path, wholeWindow); });
}

}  // namespace

bool requestFrameCapture(Device& device, const std::string& path) { return request(device, path, false); }
bool requestFrameCapture(HWND window, const std::string& path) { return request(window, path, false); }
bool requestWindowCapture(Device& device, const std::string& path) { return request(device, path, true); }
bool requestWindowCapture(HWND window, const std::string& path) { return request(window, path, true); }

}  // namespace platform
