#include "shell/MenuClick.h"

namespace kestrune {

void MenuClick::press(int button) {
  if (button != 0 && button != 1) return;
  down[static_cast<std::size_t>(button)] = true;
  pending = true;
  seenByTick = false;
}

void MenuClick::release(int button) {
  if (button != 0 && button != 1) return;
  down[static_cast<std::size_t>(button)] = false;
  if (seenByTick && !anyDown()) pending = false;
}

void MenuClick::tickDone() {
  if (!pending) return;
  if (seenByTick && !anyDown()) pending = false;
  else seenByTick = true;
}

bool MenuClick::take() {
  const bool was = pending;
  pending = false;
  return was;
}

void MenuClick::clear() {
  down = {};
  pending = seenByTick = false;
}

}  // namespace kestrune
