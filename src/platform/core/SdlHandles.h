// The SDL side of viewport windows as the platform's own units see it: the
// SDL window behind a window handle and what is read from it. Not part of
// the contract in include/; exported for the platform's tests.
#pragma once

#include "kestrune/platform/Api.h"

struct SDL_Window;

namespace platform {

// The SDL window behind a viewport window; null for any other window.
KPLATFORM_API SDL_Window* sdlWindow(HWND window);
// The size of the window's drawable in pixels: an EGL surface's own size,
// else what SDL's last resize event for the window said (no round trip to
// the display server per call).
KPLATFORM_API void windowDrawableSize(SDL_Window* window, int& width, int& height);
// Maps an SDL scancode to a set-1 scan code (Escape = 1); 0 if it has none.
KPLATFORM_API int scanCodeFromSdlScancode(int sdlScancode);

}  // namespace platform
