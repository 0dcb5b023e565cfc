/*
 * Key and stick events update what is held here, and button presses and most releases are appended
 * to the caller's action list at once. Pointer steering waits for tick, which turns the held
 * directions and stick position into one move. The tick counter links the two paths: a release
 * arriving in the same count as its press is parked, and a later tick sends it.
 */
#include "shell/KeySteering.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kestrune/platform/Api.h"

namespace kestrune {

namespace {

// Set-1 scan codes (E0 keys with bit 7).
constexpr int keyW = 0x11, keyA = 0x1E, keyS = 0x1F, keyD = 0x20;
constexpr int keyEnter = 0x1C, keySpace = 0x39, keyPadEnter = 0x9C, keyRightCtrl = 0x9D;
constexpr int arrowUp = 0xC8, arrowLeft = 0xCB, arrowRight = 0xCD, arrowDown = 0xD0;

bool steers(int code) {
  switch (code) {
    case keyW:
    case keyA:
    case keyS:
    case keyD:
    case arrowUp:
    case arrowLeft:
    case arrowRight:
    case arrowDown:
    case platform::PAD_DPAD_UP:
    case platform::PAD_DPAD_DOWN:
    case platform::PAD_DPAD_LEFT:
    case platform::PAD_DPAD_RIGHT: return true;
    default: return false;
  }
}

// The button a key holds in a level, or -1.
int levelButton(int code) {
  switch (code) {
    case keySpace:
    case platform::PAD_A: return 0;
    case keyEnter:
    case keyPadEnter:
    case keyRightCtrl:
    case platform::PAD_B: return 1;
    default: return -1;
  }
}

// The keys that click a screen between the levels.
bool confirms(int code) {
  return code == keySpace || code == keyEnter || code == keyPadEnter || code == platform::PAD_A ||
         code == platform::PAD_START;
}

// The stick's deflection beyond the dead zone, -1 .. 1.
double deflection(int value) {
  // Rescaled so that motion starts from zero at the dead zone's edge: 8000 gives 0, 20383 about
  // 0.5. The minimum keeps -32768 from exceeding full deflection.
  const int magnitude = std::abs(value);
  if (magnitude <= KeySteering::stickDeadZone) return 0.0;
  const double d = std::min(1.0, (magnitude - KeySteering::stickDeadZone) / (32767.0 - KeySteering::stickDeadZone));
  return value < 0 ? -d : d;
}

}  // namespace

bool KeySteering::holds(int code) const { return std::find(held.begin(), held.end(), code) != held.end(); }

int KeySteering::direction(int negative, int negativeAlt, int negativePad, int positive, int positiveAlt,
                           int positivePad) const {
  const bool minus = holds(negative) || holds(negativeAlt) || holds(negativePad);
  const bool plus = holds(positive) || holds(positiveAlt) || holds(positivePad);
  // Keys for the same direction do not add up, and opposite ones cancel to 0.
  return (plus ? 1 : 0) - (minus ? 1 : 0);
}

void KeySteering::press(int button, Actions& out) {
  // Several keys can hold one button: with space and the pad's A both down, only the first sends a
  // press and only the last let go releases.
  if (buttonHolders[button]++ != 0) return;
  // Pressed again before a held-back release went out: still held.
  if (releaseDue[button]) {
    releaseDue[button] = false;
    return;
  }
  pressedAt[button] = ticks;
  out.push_back({Action::Kind::press, 0, 0, button});
}

void KeySteering::release(int button, Actions& out) {
  if (buttonHolders[button] == 0) return;
  if (--buttonHolders[button] != 0) return;
  if (pressedAt[button] == ticks) {
    releaseDue[button] = true;  // no tick has seen it held yet
    return;
  }
  out.push_back({Action::Kind::release, 0, 0, button});
}

void KeySteering::keyDown(int code, const Screen& screen, Actions& out) {
  if (holds(code)) return;  // a press without its release: still the same press
  // Directions are noted on every screen, so one already held when a level begins steers there.
  if (steers(code)) {
    held.push_back(code);
    return;
  }
  int button = -1;
  if (screen.level) {
    button = levelButton(code);
  } else if (confirms(code)) {
    button = 0;
    // The move precedes the press so that the click lands on the screen's spot.
    out.push_back({Action::Kind::move, screen.clickX, screen.clickY, 0});
    px = lastX = screen.clickX;
    py = lastY = screen.clickY;
  }
  if (button < 0) return;
  held.push_back(code);
  // The button is remembered because the screen may change before the key comes up: Enter pressed
  // between levels holds button 0, and must release 0 even if a level, where Enter means 1, has
  // begun.
  pressedBy[code] = button;
  press(button, out);
}

void KeySteering::keyUp(int code, Actions& out) {
  held.erase(std::remove(held.begin(), held.end(), code), held.end());
  auto found = pressedBy.find(code);
  if (found == pressedBy.end()) return;
  const int button = found->second;
  pressedBy.erase(found);
  release(button, out);
}

void KeySteering::stickMoved(int axis, int value) {
  if (axis == platform::PAD_AXIS_LEFT_X) stickX = value;
  if (axis == platform::PAD_AXIS_LEFT_Y) stickY = value;
}

void KeySteering::tick(const Screen& screen, int x, int y, Actions& out) {
  for (int button = 0; button < 2; ++button) {
    // A tap pressed and released at count 5 is skipped by the tick that still finds 5, then
    // released by the next one, so one screen tick sees it held.
    if (!releaseDue[button] || pressedAt[button] == ticks) continue;
    releaseDue[button] = false;
    out.push_back({Action::Kind::release, 0, 0, button});
  }
  ++ticks;
  if (!screen.level) return;
  const int keysX = direction(arrowLeft, keyA, platform::PAD_DPAD_LEFT, arrowRight, keyD, platform::PAD_DPAD_RIGHT);
  const int keysY = direction(arrowUp, keyW, platform::PAD_DPAD_UP, arrowDown, keyS, platform::PAD_DPAD_DOWN);
  const double limit = std::max(keySpeed, stickSpeed);
  // Keys and stick together go no faster than the stick alone: 10 + 14 is cut to 14.
  const double vx = std::clamp(keysX * keySpeed + deflection(stickX) * stickSpeed, -limit, limit);
  const double vy = std::clamp(keysY * keySpeed + deflection(stickY) * stickSpeed, -limit, limit);
  if (vx == 0.0 && vy == 0.0) return;
  // The mouse may have moved the pointer since: go on from where it is.
  if (x != lastX || y != lastY) {
    px = x;
    py = y;
  }
  // The inner clamp first brings a pointer left outside the area to its edge, so x = 5 moving
  // right by 10 gives 26. The fraction kept in px lets slow stick motion add up across ticks.
  px = std::clamp(std::clamp(px, double{left}, double{right}) + vx, double{left}, double{right});
  py = std::clamp(std::clamp(py, double{top}, double{bottom}) + vy, double{top}, double{bottom});
  lastX = static_cast<int>(std::lround(px));
  lastY = static_cast<int>(std::lround(py));
  if (lastX == x && lastY == y) return;
  out.push_back({Action::Kind::move, lastX, lastY, 0});
}

void KeySteering::clear(Actions& out) {
  held.clear();
  pressedBy.clear();
  stickX = stickY = 0;
  for (int button = 0; button < 2; ++button) {
    // A parked release has no holders left but its button is still down for the screen, so it is
    // sent too. A later keyUp finds no pressedBy entry and sends nothing more.
    if (buttonHolders[button] == 0 && !releaseDue[button]) continue;
    buttonHolders[button] = 0;
    releaseDue[button] = false;
    out.push_back({Action::Kind::release, 0, 0, button});
  }
}

}  // namespace kestrune
