// Game pads: opened as SDL reports them plugged in, closed as it reports them
// gone, their buttons and left stick handed to the viewport window's key
// buffer. SDL reports the pads present at start as plugged in too.
#include "kestrune/platform/GamePads.h"

#include <SDL.h>

#include <map>
#include <mutex>

#include "PlatformState.h"

namespace platform {

namespace {

struct Pads {
  std::mutex mutex;
  std::map<SDL_JoystickID, SDL_GameController*> open;  // by instance id
  int started = 0;                                     // windows that asked for pads
  // The virtual pad, kept open here to set its state.
  int virtualIndex = -1;
  SDL_Joystick* virtualStick = nullptr;
};

Pads& pads() {
  static Pads p;
  return p;
}

// Every button up and the stick at rest, as a pad that is gone holds nothing.
void letGo(HWND window) {
  for (int b = 0; b < PAD_BUTTON_COUNT; ++b) pushKeyEvent(window, KeyEvent{PAD_BUTTON + b, false, tickCount()});
  pushKeyEvent(window, KeyEvent{PAD_AXIS_LEFT_X, false, tickCount(), 0});
  pushKeyEvent(window, KeyEvent{PAD_AXIS_LEFT_Y, false, tickCount(), 0});
}

void plugged(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  std::lock_guard lock(pads().mutex);
  auto [at, fresh] = pads().open.emplace(id, controller);
  if (!fresh) SDL_GameControllerClose(controller);  // told twice: keep the first
}

void unplugged(SDL_JoystickID id, HWND window) {
  SDL_GameController* controller = nullptr;
  {
    std::lock_guard lock(pads().mutex);
    auto found = pads().open.find(id);
    if (found == pads().open.end()) return;
    controller = found->second;
    pads().open.erase(found);
  }
  SDL_GameControllerClose(controller);
  if (window != nullptr) letGo(window);
}

}  // namespace

void startPads() {
  {
    std::lock_guard lock(pads().mutex);
    pads().started += 1;
  }
  // Read in the background, as the keys are: a pad on the couch still plays
  // while another window has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Without pad support the game still runs on keys and mouse.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void stopPads() {
  std::map<SDL_JoystickID, SDL_GameController*> closing;
  {
    std::lock_guard lock(pads().mutex);
    if (pads().started == 0) return;
    pads().started -= 1;
    if (pads().started == 0) closing.swap(pads().open);
  }
  for (auto& [id, controller] : closing) SDL_GameControllerClose(controller);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool handlePadEvent(const SDL_Event& e, HWND window) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: plugged(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: unplugged(e.cdevice.which, window); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (window != nullptr && e.cbutton.button < PAD_BUTTON_COUNT)
        pushKeyEvent(window, KeyEvent{PAD_BUTTON + e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, tickCount()});
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (window == nullptr) return true;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        pushKeyEvent(window, KeyEvent{PAD_AXIS_LEFT_X, false, tickCount(), e.caxis.value});
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        pushKeyEvent(window, KeyEvent{PAD_AXIS_LEFT_Y, false, tickCount(), e.caxis.value});
      return true;
    default: return false;
  }
}

int openPadCount() {
  std::lock_guard lock(pads().mutex);
  return static_cast<int>(pads().open.size());
}

bool attachVirtualPad() {
  std::lock_guard lock(pads().mutex);
  if (pads().virtualStick != nullptr) return true;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = 2;
  desc.nbuttons = PAD_BUTTON_COUNT;
  // With the masks SDL maps the virtual pad as a game controller: buttons
  // and axes in SDL's own order.
  desc.button_mask = (1u << PAD_BUTTON_COUNT) - 1u;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_LEFTX) | (1u << SDL_CONTROLLER_AXIS_LEFTY);
  desc.name = "Kestrune virtual pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return false;
  }
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  if (stick == nullptr) {
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return false;
  }
  pads().virtualIndex = index;
  pads().virtualStick = stick;
  return true;
}

bool detachVirtualPad() {
  std::lock_guard lock(pads().mutex);
  if (pads().virtualStick == nullptr) return false;
  // The device index of the virtual pad may have moved as others came and went.
  const SDL_JoystickID id = SDL_JoystickInstanceID(pads().virtualStick);
  SDL_JoystickClose(pads().virtualStick);
  pads().virtualStick = nullptr;
  pads().virtualIndex = -1;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id && SDL_JoystickIsVirtual(i)) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  return true;
}

bool setVirtualPadButton(int button, bool down) {
  std::lock_guard lock(pads().mutex);
  if (pads().virtualStick == nullptr || button < 0 || button >= PAD_BUTTON_COUNT) return false;
  return SDL_JoystickSetVirtualButton(pads().virtualStick, button, down ? 1 : 0) == 0;
}

bool setVirtualPadAxis(int axis, int value) {
  std::lock_guard lock(pads().mutex);
  if (pads().virtualStick == nullptr || !isPadAxis(axis)) return false;
  const int clamped = value < -32768 ? -32768 : (value > 32767 ? 32767 : value);
  return SDL_JoystickSetVirtualAxis(pads().virtualStick, axis - PAD_AXIS_LEFT_X, static_cast<Sint16>(clamped)) == 0;
}

}  // namespace platform
