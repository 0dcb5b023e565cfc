// Apart from the rest of the SDL side: the window-system header brings
// X11's macros, which must not meet the platform layer's names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <epoxy/egl.h>

#include "SdlHandles.h"

namespace platform {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// SDL loads Xlib itself; its function is looked up there rather than linked.
using GetGeometry = decltype(&XGetGeometry);

GetGeometry xGetGeometry() {
  static const GetGeometry function = [] {
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return library != nullptr ? reinterpret_cast<GetGeometry>(dlsym(library, "XGetGeometry")) : nullptr;
  }();
  return function;
}

bool x11Size(SDL_Window* window, int& width, int& height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  GetGeometry get = xGetGeometry();
  if (get == nullptr) return false;
  ::Window root = 0;
  int x = 0;
  int y = 0;
  unsigned w = 0;
  unsigned h = 0;
  unsigned border = 0;
  unsigned depth = 0;
  if (get(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) == 0) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}
#else
bool x11Size(SDL_Window*, int&, int&) { return false; }
#endif

// An EGL surface (offscreen, Wayland) keeps its own size, which a resize of
// the window may not change; asked only while this window's context is
// current, since that is the surface EGL can name.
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

}  // namespace

void windowDrawableSize(SDL_Window* window, int& width, int& height) {
  width = 0;
  height = 0;
  if (window == nullptr) return;
  if (x11Size(window, width, height)) return;
  if (eglSize(window, width, height)) return;
  SDL_GL_GetDrawableSize(window, &width, &height);
}

}  // namespace platform
