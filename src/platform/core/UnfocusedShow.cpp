// Apart from the rest of the SDL side: the window-system header brings
// X11's macros, which must not meet the platform layer's names.
#include "UnfocusedShow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// SDL loads Xlib itself; its functions are looked up there rather than linked.
template <typename Function>
Function xlibFunction(const char* name) {
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  return library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

bool x11Window(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

// The window that has the focus by the window manager's word; 0 when there
// is no window manager (or it does not say).
::Window focusedWindow(Display* display) {
  static const auto internAtom = xlibFunction<decltype(&XInternAtom)>("XInternAtom");
  static const auto getProperty = xlibFunction<decltype(&XGetWindowProperty)>("XGetWindowProperty");
  static const auto rootWindow = xlibFunction<decltype(&XDefaultRootWindow)>("XDefaultRootWindow");
  static const auto release = xlibFunction<decltype(&XFree)>("XFree");
  if (internAtom == nullptr || getProperty == nullptr || rootWindow == nullptr || release == nullptr) return 0;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* value = nullptr;
  const int status = getProperty(display, rootWindow(display), internAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1,
                                 False, AnyPropertyType, &type, &format, &count, &after, &value);
  ::Window focused = 0;
  if (status == Success && value != nullptr && format == 32 && count == 1) {
    focused = static_cast<::Window>(*reinterpret_cast<const unsigned long*>(value));
  }
  if (value != nullptr) release(value);
  return focused;
}

}  // namespace

void stackBelowFocused(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!x11Window(window, info)) return;
  // Stacking against a window of another parent (the window manager's
  // frames) takes ICCCM's way: the call turns it into a request to the
  // window manager.
  static const auto configure = xlibFunction<decltype(&XReconfigureWMWindow)>("XReconfigureWMWindow");
  static const auto screenNumber = xlibFunction<decltype(&XDefaultScreen)>("XDefaultScreen");
  static const auto flush = xlibFunction<decltype(&XFlush)>("XFlush");
  if (configure == nullptr || screenNumber == nullptr || flush == nullptr) return;
  Display* display = info.info.x11.display;
  const ::Window focused = focusedWindow(display);
  // No window manager: nothing decides about the focus but us.
  if (focused == 0 || focused == info.info.x11.window) return;
  XWindowChanges changes{};
  changes.sibling = focused;
  changes.stack_mode = Below;
  configure(display, info.info.x11.window, screenNumber(display), CWSibling | CWStackMode, &changes);
  flush(display);
}

void askNotToFocusOnMap(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!x11Window(window, info)) return;
  static const auto internAtom = xlibFunction<decltype(&XInternAtom)>("XInternAtom");
  static const auto changeProperty = xlibFunction<decltype(&XChangeProperty)>("XChangeProperty");
  static const auto flush = xlibFunction<decltype(&XFlush)>("XFlush");
  if (internAtom == nullptr || changeProperty == nullptr || flush == nullptr) return;
  Display* display = info.info.x11.display;
  const Atom userTime = internAtom(display, "_NET_WM_USER_TIME", False);
  const long zero = 0;  // format 32 properties are longs in Xlib
  const Atom cardinal = internAtom(display, "CARDINAL", False);
  changeProperty(display, info.info.x11.window, userTime, cardinal, 32, PropModeReplace,
                 reinterpret_cast<const unsigned char*>(&zero), 1);
  flush(display);
}
#else
void askNotToFocusOnMap(SDL_Window*) {}
void stackBelowFocused(SDL_Window*) {}
#endif

}  // namespace platform
