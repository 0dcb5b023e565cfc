#include "kestrune/platform/FrameCapture.h"

#include <map>
#include <mutex>

#include "DeviceRegistry.h"
#include "GlDevice.h"
#include "kestrune/platform/DeviceStatistics.h"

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

namespace {

bool request(Device& device, const std::string& path, bool wholeWindow) {
  auto* gl = dynamic_cast<GlDevice*>(&device);
  if (!gl || path.empty()) return false;
  gl->requestCapture(path, wholeWindow);
  return true;
}

bool request(HWND window, const std::string& path, bool wholeWindow) {
  // Asked from any thread: the registry lock keeps the device from being
  // destroyed between the lookup and the request.
  if (path.empty()) return false;
  std::lock_guard lock(registryMutex);
  auto it = registry().find(window);
  if (it == registry().end()) return false;
  it->second->requestCapture(path, wholeWindow);
  return true;
}

}  // namespace

bool requestFrameCapture(Device& device, const std::string& path) { return request(device, path, false); }
bool requestFrameCapture(HWND window, const std::string& path) { return request(window, path, false); }
bool requestWindowCapture(Device& device, const std::string& path) { return request(device, path, true); }
bool requestWindowCapture(HWND window, const std::string& path) { return request(window, path, true); }

bool deviceStatistics(const Device& device, DeviceStatistics& out) {
  const auto* gl = dynamic_cast<const GlDevice*>(&device);
  if (!gl) return false;
  out.drawCalls = gl->drawCalls();
  out.drawsIntoWindow = gl->drawsIntoWindow();
  out.shaderVariants = gl->shaderVariants();
  out.framesPresented = gl->framesPresented();
  out.framesRepeated = gl->framesRepeated();
  return true;
}

}  // namespace platform
