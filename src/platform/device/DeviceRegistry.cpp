/*
 * Keeps one process-wide map from window to device, with one mutex around each access to it.
 */
#include "DeviceRegistry.h"

#include <iterator>
#include <map>
#include <mutex>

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

// Walks the whole map, since one device may stand under several windows.
void unregisterDevice(GlDevice* device) {
  std::lock_guard lock(registryMutex);
  for (auto it = registry().begin(); it != registry().end();) {
    it = it->second == device ? registry().erase(it) : std::next(it);
  }
}

// The mutex is held while use runs and is not recursive, so use must not call back into these
// functions.
bool withDeviceOf(HWND window, const std::function<void(GlDevice&)>& use) {
  std::lock_guard lock(registryMutex);
  auto it = registry().find(window);
  if (it == registry().end()) return false;
  use(*it->second);
  return true;
}

}  // namespace platform
