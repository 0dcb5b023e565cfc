// What happens when the display goes away for good. Apart from the rest of
// the SDL side: the window-system header brings X11's macros, which must not
// meet the platform layer's names.
#include "DisplayLoss.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include "kestrune/platform/SdlWindow.h"

namespace platform {

namespace {

std::mutex handlerLock;
DisplayLostHandler lostHandler;

// Xlib calls its I/O error handler on whichever thread found the connection
// dead, and ends the process with exit() if the handler returns. exit()
// would run the libraries' clean-up, which talks to the dead server (in a
// loop that never ends, with some drivers); so we never return: the
// program says what happened and the process ends at once. Every file we
// write is written beside its target and renamed into place, so an end at
// any point leaves the old file or the new one, never a torn one.
[[noreturn]] void endForLostDisplay(const std::string& why) {
  static std::atomic<bool> ending{false};
  if (ending.exchange(true)) {
    // Another thread is already ending the process; it will not be long.
    for (;;) pause();
  }
  DisplayLostHandler handler;
  {
    std::lock_guard guard(handlerLock);
    handler = lostHandler;
  }
  if (handler) {
    handler(why);
  } else {
    std::fprintf(stderr, "the display went away (%s)\n", why.c_str());
  }
  std::fflush(stderr);
  _exit(1);
}

#if defined(SDL_VIDEO_DRIVER_X11)
// SDL loads Xlib itself; its functions are looked up there rather than linked.
using SetIOErrorHandler = decltype(&XSetIOErrorHandler);
using DisplayName = decltype(&XDisplayString);

void* xlib() {
  static void* const library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  return library;
}

int onIOError(Display* display) {
  std::string name;
  if (void* library = xlib()) {
    if (auto displayName = reinterpret_cast<DisplayName>(dlsym(library, "XDisplayString"))) {
      const char* text = display != nullptr ? displayName(display) : nullptr;
      if (text != nullptr) name = text;
    }
  }
  endForLostDisplay("X connection to " + (name.empty() ? std::string("the X server") : name) + " broken");
}

void watchX11() {
  void* library = xlib();
  auto set = library != nullptr ? reinterpret_cast<SetIOErrorHandler>(dlsym(library, "XSetIOErrorHandler")) : nullptr;
  if (set != nullptr) set(&onIOError);
}
#else
void watchX11() {}
#endif

}  // namespace

void watchForDisplayLoss() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) watchX11();
}

void setDisplayLostHandler(DisplayLostHandler handler) {
  std::lock_guard guard(handlerLock);
  lostHandler = std::move(handler);
}

}  // namespace platform
