#include "shell/MenuClick.h"

namespace kestrune {

void MenuClick::press(int button) {
  if (button != 0 && button != 1) return;
  down[static_cast<std::size_t>(button)] = true;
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

bool MenuClick::take() {
  const bool was = pending;
  pending = false;
  return was;
}

void MenuClick::clear() {
  down = {};
  pending = tickedSince = seen = false;
}

}  // namespace kestrune
