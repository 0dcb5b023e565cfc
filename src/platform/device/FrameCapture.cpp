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
  // Asked from any thread: the registry lock keeps the device from being
  // destroyed between the lookup and the request.
  if (path.empty()) return false;
  std::lock_guard lock(registryMutex);
  auto it = registry().find(window);
  if (it == registry().end()) return false;
  it->second->requestCapture(path);
  return true;
}

}  // namespace platform
