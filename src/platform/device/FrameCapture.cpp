#include "kestrune/platform/FrameCapture.h"

#include <map>
#include <mutex>

#include "DeviceRegistry.h"
#include "GlDevice.h"

namespace platform {

namespace {

std::mutex registryMutex;
std::map<HWND, GlDevice*>& registry() {
  static std::map<HWND, GlDevice*> devices;
  return devices;
}

}  // namespace

void registerDevice(HWND window, GlDevice* device) {
  if (!window) return;
  std::lock_guard lock(registryMutex);
  registry()[window] = device;
}

void unregisterDevice(GlDevice* device) {
  std::lock_guard lock(registryMutex);
  for (auto it = registry().begin(); it != registry().end();) {
    it = it->second == device ? registry().erase(it) : std::next(it);
  }
}

GlDevice* deviceForWindow(HWND window) {
  std::lock_guard lock(registryMutex);
  auto it = registry().find(window);
  return it == registry().end() ? nullptr : it->second;
}

bool requestFrameCapture(Device& device, const std::string& path) {
  auto* gl = dynamic_cast<GlDevice*>(&device);
  if (!gl || path.empty()) return false;
  gl->requestCapture(path);
  return true;
}

bool requestFrameCapture(HWND window, const std::string& path) {
  // Devices are used on their window's thread only; so is this call.
  GlDevice* device = deviceForWindow(window);
  if (!device || path.empty()) return false;
  device->requestCapture(path);
  return true;
}

}  // namespace platform
