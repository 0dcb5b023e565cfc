/*
 * Queues key and pad events per window under the platform mutex until a read takes them out,
 * oldest first; a dead or pseudo window accepts none.
 */
#include "PlatformState.h"

namespace platform {

namespace {
constexpr std::size_t kKeyBufferSize = 128;
}

void pushKeyEvent(HWND window, const KeyEvent& event) {
  std::lock_guard lock(state().mutex);
  if (!liveLocked(window) || window->pseudo) return;
  // A waiting axis event is updated in place and keeps its spot, so a moving stick fills one slot
  // per axis instead of crowding out button presses.
  if (isPadAxis(event.scanCode)) {
    for (KeyEvent& pending : window->keys) {
      if (pending.scanCode == event.scanCode) {
        pending.value = event.value;
        pending.timeMs = event.timeMs;
        return;
      }
    }
  }
  // A full buffer forgets its oldest event, as the device buffer would.
  if (window->keys.size() == kKeyBufferSize) window->keys.pop_front();
  window->keys.push_back(event);
}

int readKeyEvents(HWND window, KeyEvent* out, int maxEvents) {
  std::lock_guard lock(state().mutex);
  if (!liveLocked(window) || out == nullptr || maxEvents <= 0) return 0;
  int n = 0;
  while (n < maxEvents && !window->keys.empty()) {
    out[n++] = window->keys.front();
    window->keys.pop_front();
  }
  return n;
}

}  // namespace platform
