/*
 * Queues presses for the menu bar and lets them lapse together: a tick, then a drawn frame, then
 * no button down ends the wait.
 */
#include "shell/MenuClick.h"

namespace kestrune {

void MenuClick::press(int button, int x, int y) {
  if (button != 0 && button != 1) return;
  down[static_cast<std::size_t>(button)] = true;
  // A lapsed wait only lowers pending and leaves its clicks in the list, so they are dropped here
  // before a new press could revive them.
  if (!pending) clicks.clear();
  if (clicks.size() < maxClicks) clicks.push_back({x, y});
  pending = true;
  tickedSince = seen = false;
}

void MenuClick::release(int button) {
  if (button != 0 && button != 1) return;
  down[static_cast<std::size_t>(button)] = false;
  if (seen && !anyDown()) pending = false;
}

void MenuClick::tickDone() {
  if (pending) tickedSince = true;
}

void MenuClick::frameDone() {
  if (!pending || !tickedSince) return;
  if (seen && !anyDown()) pending = false;
  else seen = true;
}

bool MenuClick::take(int& x, int& y) {
  if (!pending || clicks.empty()) return false;
  x = clicks.front()[0];
  y = clicks.front()[1];
  clicks.erase(clicks.begin());
  pending = !clicks.empty();
  return true;
}

void MenuClick::clear() {
  down = {};
  pending = tickedSince = seen = false;
  clicks.clear();
}

}  // namespace kestrune
