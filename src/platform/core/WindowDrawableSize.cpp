// Apart from the rest of the SDL side: the window-system header brings
// X11's macros, which must not meet the platform layer's names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <epoxy/egl.h>

#include <mutex>

#include "PlatformState.h"
#include "SdlHandles.h"

namespace platform {

namespace {

// An EGL surface (offscreen, Wayland) keeps its own size, which a resize of
// the window may not change; asked only while this window's context is
// current, since that is the surface EGL can name. A local query: no
// round trip to a server.
bool eglSize(SDL_Window* window, int& width, int& height) {
  if (SDL_GL_GetCurrentWindow() != window || !epoxy_has_egl()) return false;
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) return false;
  EGLDisplay display = eglGetCurrentDisplay();
  EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  EGLint w = 0;
  EGLint h = 0;
  if (surface == EGL_NO_SURFACE || !eglQuerySurface(display, surface, EGL_WIDTH, &w) ||
      !eglQuerySurface(display, surface, EGL_HEIGHT, &h))
    return false;
  width = w;
  height = h;
  return true;
}

// What the last resize event said, kept in the window's record.
bool eventSize(SDL_Window* window, int& width, int& height) {
  const unsigned id = SDL_GetWindowID(window);
  std::lock_guard lock(state().mutex);
  auto found = state().sdlWindows.find(id);
  if (found == state().sdlWindows.end() || found->second->drawableWidth <= 0 || found->second->drawableHeight <= 0)
    return false;
  width = found->second->drawableWidth;
  height = found->second->drawableHeight;
  return true;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// SDL loads Xlib itself; its functions are looked up there rather than linked.
template <typename F>
F xFunction(const char* name) {
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  return library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

bool x11WindowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  static const auto internAtom = xFunction<decltype(&XInternAtom)>("XInternAtom");
  static const auto getProperty = xFunction<decltype(&XGetWindowProperty)>("XGetWindowProperty");
  static const auto defaultRoot = xFunction<decltype(&XDefaultRootWindow)>("XDefaultRootWindow");
  static const auto xFree = xFunction<decltype(&XFree)>("XFree");
  if (internAtom == nullptr || getProperty == nullptr || defaultRoot == nullptr || xFree == nullptr) return true;
  Display* display = info.info.x11.display;
  // A running EWMH window manager names its check window on the root.
  const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = getProperty(display, defaultRoot(display), check, 0, 1, False, AnyPropertyType, &type, &format,
                                 &items, &after, &data);
  const bool found = status == Success && type != None && items > 0;
  if (data != nullptr) xFree(data);
  return found;
}
#else
bool x11WindowManagerRuns(SDL_Window*) { return true; }
#endif

}  // namespace

void windowDrawableSize(SDL_Window* window, int& width, int& height) {
  width = 0;
  height = 0;
  if (window == nullptr) return;
  if (eglSize(window, width, height)) return;
  if (eventSize(window, width, height)) return;
  SDL_GL_GetDrawableSize(window, &width, &height);
}

bool windowManagerRuns(SDL_Window* window) { return window == nullptr || x11WindowManagerRuns(window); }

}  // namespace platform
