/*
 * Keeps two flags per button: press sets both, release clears only down, and tickDone clears only
 * pressed. A tap between ticks therefore reads as held until tickDone.
 */
#include "screens/ButtonLatch.h"

namespace brinzel {

namespace {

bool valid(int button) { return button == 0 || button == 1; }

}  // namespace

void ButtonLatch::press(int button) {
  if (!valid(button)) return;
  down[static_cast<std::size_t>(button)] = true;
  pressed[static_cast<std::size_t>(button)] = true;
}

void ButtonLatch::release(int button) {
  if (valid(button)) down[static_cast<std::size_t>(button)] = false;
}

bool ButtonLatch::held(int button) const {
  if (!valid(button)) return false;
  const auto i = static_cast<std::size_t>(button);
  return down[i] || pressed[i];
}

bool ButtonLatch::pressedSinceTick(int button) const {
  return valid(button) && pressed[static_cast<std::size_t>(button)];
}

void ButtonLatch::tickDone() { pressed = {}; }

// Also forgets buttons still down; they read as up until pressed again.
void ButtonLatch::clear() { down = pressed = {}; }

}  // namespace brinzel
