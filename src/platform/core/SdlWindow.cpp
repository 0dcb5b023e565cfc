#include "kestrune/platform/SdlWindow.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DisplayLoss.h"
#include "PlatformState.h"
#include "UnfocusedShow.h"
#include "../device/Letterbox.h"
#include "kestrune/platform/VideoDriverChoice.h"

namespace platform {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// The viewport window of an SDL window id; with id 0 (no focus) the calling
// thread's first viewport window, since keys are read in the background.
HWND windowForSdlId(Uint32 id) {
  std::lock_guard lock(state().mutex);
  if (id != 0) {
    auto found = state().sdlWindows.find(id);
    return found != state().sdlWindows.end() && found->second->alive ? found->second : nullptr;
  }
  ThreadId self = currentThreadId();
  for (auto& [sdlId, w] : state().sdlWindows) {
    if (w->alive && w->owner && w->owner->id == self) return w;
  }
  return nullptr;
}

// SDL windows of records destroyed from another thread are freed here, on
// the thread that made them.
void sweepDeadWindows() {
  auto self = currentQueue();
  std::lock_guard lock(state().mutex);
  if (!self->sdlGarbage) return;
  self->sdlGarbage = false;
  std::vector<HWND> dead;
  for (auto& [sdlId, w] : state().sdlWindows) {
    if (!w->alive && w->owner == self) dead.push_back(w);
  }
  for (HWND w : dead) destroySdlWindow(w);
}

// Window pixels to back-buffer pixels through the letterbox present uses,
// from the same real window size.
LPARAM mousePosition(HWND window, int x, int y) {
  int bw = 0;
  int bh = 0;
  {
    std::lock_guard lock(state().mutex);
    bw = window->backBufferWidth;
    bh = window->backBufferHeight;
  }
  int ww = 0;
  int wh = 0;
  windowDrawableSize(window->sdl, ww, wh);
  if (bw <= 0 || bh <= 0 || ww <= 0 || wh <= 0) return makeLParam(x, y);
  const POINT p = windowToBackBuffer(x, y, bw, bh, ww, wh);
  return makeLParam(static_cast<int>(p.x), static_cast<int>(p.y));
}

WPARAM buttonFlag(Uint8 button) {
  if (button == SDL_BUTTON_LEFT) return MK_LBUTTON;
  if (button == SDL_BUTTON_RIGHT) return MK_RBUTTON;
  return 0;
}

void countExposure(HWND window) {
  std::lock_guard lock(state().mutex);
  ++window->exposures;
}

void handleWindowEvent(const SDL_WindowEvent& e) {
  HWND window = windowForSdlId(e.windowID);
  if (window == nullptr) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: countExposure(window); break;
    default: break;
  }
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: postMessage(window, WM_ACTIVATEAPP, 1, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: postMessage(window, WM_ACTIVATEAPP, 0, 0); break;
    case SDL_WINDOWEVENT_MINIMIZED: postMessage(window, WM_SIZE, SIZE_MINIMIZED, 0); break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      int w = 0;
      int h = 0;
      SDL_GetWindowSize(window->sdl, &w, &h);
      WPARAM kind = e.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED;
      postMessage(window, WM_SIZE, kind, makeLParam(w, h));
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // The player resized the window (or the window manager did): the
      // picture is scaled into it with bars on the next frame.
      int w = 0;
      int h = 0;
      windowDrawableSize(window->sdl, w, h);
      postMessage(window, WM_SIZE, SIZE_RESTORED, makeLParam(w, h));
      break;
    }
    case SDL_WINDOWEVENT_EXPOSED: postMessage(window, WM_PAINT, 0, 0); break;
    case SDL_WINDOWEVENT_CLOSE: postMessage(window, WM_CLOSE, 0, 0); break;
    default: break;
  }
}

void handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: handleWindowEvent(e.window); break;
    case SDL_MOUSEMOTION: {
      HWND window = windowForSdlId(e.motion.windowID);
      if (window == nullptr) return;
      WPARAM flags = ((e.motion.state & SDL_BUTTON_LMASK) != 0 ? MK_LBUTTON : 0) |
                     ((e.motion.state & SDL_BUTTON_RMASK) != 0 ? MK_RBUTTON : 0);
      postMessage(window, WM_MOUSEMOVE, flags, mousePosition(window, e.motion.x, e.motion.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND window = windowForSdlId(e.button.windowID);
      WPARAM flag = buttonFlag(e.button.button);
      if (window == nullptr || flag == 0) return;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      WPARAM buttons = 0;
      {
        std::lock_guard lock(state().mutex);
        window->mouseButtons = down ? (window->mouseButtons | flag) : (window->mouseButtons & ~flag);
        buttons = window->mouseButtons;
      }
      UINT message =
          flag == MK_LBUTTON ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
      postMessage(window, message, buttons, mousePosition(window, e.button.x, e.button.y));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat != 0) return;  // buffered keys report presses, not repeats
      int code = scanCodeFromSdl(e.key.keysym.scancode);
      HWND window = windowForSdlId(e.key.windowID);
      if (window == nullptr || code == 0) return;
      pushKeyEvent(window, KeyEvent{code, e.type == SDL_KEYDOWN, tickCount()});
      break;
    }
    default: handlePadEvent(e, windowForSdlId(0)); break;
  }
}

#if defined(__SANITIZE_ADDRESS__)
// Mesa's EGL vendor library keeps allocations in its statics. When video
// quits it is unloaded, and the leak checker then reports those blocks as
// lost from an unknown module. Pin it (only if already loaded) in
// sanitizer builds so reports stay about our own code.
void pinDriverLibraries() {
  for (const char* name : {"libEGL_mesa.so.0", "libGLX_mesa.so.0"}) {
    dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }
}
#else
void pinDriverLibraries() {}
#endif

// Only the drivers whose display the environment names, unless the caller
// chose with SDL_VIDEODRIVER: false, with SDL's error set, if there is none.
bool chooseVideoDrivers() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') return true;
  std::vector<std::string> available;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) available.emplace_back(SDL_GetVideoDriver(i));
  const std::string drivers = videoDriversToTry(available, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  if (drivers.empty()) {
    SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  return true;
}

bool startVideo() {
  // SDL would turn SIGINT/SIGTERM into quit events that no one here reads;
  // leave the signals to the process.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!chooseVideoDrivers() || SDL_InitSubSystem(kSubsystems) != 0) return false;
  watchForDisplayLoss();
  return true;
}

void applyIdentity(SDL_Window* sdl) {
  std::lock_guard lock(state().mutex);
  const PlatformState& s = state();
  if (!s.viewportTitle.empty()) SDL_SetWindowTitle(sdl, s.viewportTitle.c_str());
  if (s.iconPixels.empty()) return;
  // SDL copies the pixels into the window's icon property.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(s.iconPixels.data()), s.iconWidth,
                                                         s.iconHeight, 32, s.iconWidth * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(sdl, icon);
  SDL_FreeSurface(icon);
}

HWND checkedSdlWindow(HWND window) {
  std::lock_guard lock(state().mutex);
  return liveLocked(window) && window->sdl != nullptr ? window : nullptr;
}

}  // namespace

bool createSdlWindow(HWND window, int width, int height) {
  if (!startVideo()) {
    std::fprintf(stderr, "SDL video could not start: %s\n", SDL_GetError());
    return false;
  }
  // The GL configuration is chosen with the window, so ask for what the
  // device needs before making it.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Resizable: the device scales its picture into whatever size the window
  // gets, with bars, and maps the mouse back through the same letterbox.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                 ((window->style & WS_VISIBLE) != 0 ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  SDL_Window* sdl = SDL_CreateWindow(window->title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(1, width), std::max(1, height), flags);
  if (sdl == nullptr) {
    std::fprintf(stderr, "SDL window could not be made: %s\n", SDL_GetError());
    SDL_QuitSubSystem(kSubsystems);
    return false;
  }
  pinDriverLibraries();
  applyIdentity(sdl);
  startPads();
  bool unfocused = false;
  {
    std::lock_guard lock(state().mutex);
    unfocused = !state().viewportsTakeFocus;
  }
  // Before the window is mapped, or the window manager has decided.
  if (unfocused) askNotToFocusOnMap(sdl);
  std::lock_guard lock(state().mutex);
  window->firstShowUnfocused = unfocused;
  window->sdl = sdl;
  window->sdlId = SDL_GetWindowID(sdl);
  window->owner->sdlWindows++;
  state().sdlWindows[window->sdlId] = window;
  return true;
}

void destroySdlWindow(HWND window) {
  state().sdlWindows.erase(window->sdlId);
  SDL_DestroyWindow(window->sdl);
  window->sdl = nullptr;
  window->sdlId = 0;
  window->owner->sdlWindows--;
  stopPads();
  SDL_QuitSubSystem(kSubsystems);
}

void pumpSdlEvents() {
  sweepDeadWindows();
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) handleEvent(e);
}

SDL_Window* sdlWindow(HWND window) {
  std::lock_guard lock(state().mutex);
  return liveLocked(window) ? window->sdl : nullptr;
}

bool setWindowFullScreen(HWND window, bool fullScreen) {
  HWND w = checkedSdlWindow(window);
  if (w == nullptr) return false;
  return SDL_SetWindowFullscreen(w->sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool setWindowClientSize(HWND window, int width, int height) {
  HWND w = checkedSdlWindow(window);
  if (w == nullptr || width <= 0 || height <= 0) return false;
  SDL_SetWindowSize(w->sdl, width, height);
  return true;
}

bool showWindow(HWND window, bool visible) {
  HWND w = checkedSdlWindow(window);
  if (w == nullptr) return false;
  if (visible) {
    bool raise = true;
    {
      std::lock_guard lock(state().mutex);
      raise = !w->firstShowUnfocused;
      w->firstShowUnfocused = false;
    }
    SDL_ShowWindow(w->sdl);
    if (raise) {
      SDL_RaiseWindow(w->sdl);
    } else {
      stackBelowFocused(w->sdl);
    }
  } else {
    SDL_HideWindow(w->sdl);
  }
  return true;
}

bool confineCursor(HWND window, bool confine) {
  HWND w = checkedSdlWindow(window);
  if (w == nullptr) return false;
  SDL_SetWindowMouseGrab(w->sdl, confine ? SDL_TRUE : SDL_FALSE);
  return true;
}

unsigned windowExposures(HWND window) {
  std::lock_guard lock(state().mutex);
  return liveLocked(window) ? window->exposures : 0;
}

void setBackBufferSize(HWND window, int width, int height) {
  std::lock_guard lock(state().mutex);
  if (!liveLocked(window)) return;
  window->backBufferWidth = width;
  window->backBufferHeight = height;
}

bool desktopSize(int& width, int& height) {
  if (!startVideo()) return false;
  SDL_DisplayMode mode;
  bool ok = SDL_GetDesktopDisplayMode(0, &mode) == 0;
  if (ok) {
    width = mode.w;
    height = mode.h;
  }
  SDL_QuitSubSystem(kSubsystems);
  return ok;
}

void setViewportIdentity(const std::string& title, const std::vector<std::uint8_t>& iconPixels, int iconWidth,
                         int iconHeight) {
  const bool iconFits =
      iconWidth > 0 && iconHeight > 0 && iconPixels.size() == static_cast<std::size_t>(iconWidth) * iconHeight * 4;
  std::lock_guard lock(state().mutex);
  state().viewportTitle = title;
  state().iconPixels = iconFits ? iconPixels : std::vector<std::uint8_t>();
  state().iconWidth = iconFits ? iconWidth : 0;
  state().iconHeight = iconFits ? iconHeight : 0;
}

void setViewportsTakeFocus(bool take) {
  std::lock_guard lock(state().mutex);
  state().viewportsTakeFocus = take;
}

bool requestWindowClose(HWND window) {
  SDL_Event e{};
  {
    std::lock_guard lock(state().mutex);
    if (!liveLocked(window) || window->sdl == nullptr) return false;
    e.window.windowID = window->sdlId;
  }
  // SDL's queue takes events from any thread.
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  return SDL_PushEvent(&e) == 1;
}

std::string probeVideoDriver(std::string& error) {
  if (!startVideo()) {
    error = SDL_GetError();
    return {};
  }
  const char* name = SDL_GetCurrentVideoDriver();
  std::string driver = name != nullptr ? name : "";
  SDL_QuitSubSystem(kSubsystems);
  return driver;
}

}  // namespace platform
