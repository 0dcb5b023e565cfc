// The SDL side of the platform layer: windows created with WS_EX_VIEWPORT
// are backed by an SDL window (with SDL_WINDOW_OPENGL) made on the creating
// thread. That thread's peekMessage/getMessage turn SDL events into window
// messages. Call these on the window's own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kestrune/platform/Api.h"

struct SDL_Window;

namespace platform {

// The SDL window behind a viewport window; null for any other window.
KPLATFORM_API SDL_Window* sdlWindow(HWND window);
// Desktop full screen (no mode switch) or back to a normal window.
KPLATFORM_API bool setWindowFullScreen(HWND window, bool fullScreen);
KPLATFORM_API bool setWindowClientSize(HWND window, int width, int height);
// Showing also raises the window and gives it the keyboard focus, except
// the first time for a window made while viewports take no focus.
KPLATFORM_API bool showWindow(HWND window, bool visible);
// Whether viewport windows made from now on come to the front and take the
// focus when first shown (the default), or appear where the window manager
// puts a window the player did not ask for, leaving the focus where it is:
// a game that starts by itself while the player is elsewhere.
KPLATFORM_API void setViewportsTakeFocus(bool take);
// Keeps the mouse inside the window (full screen) or lets it go.
KPLATFORM_API bool confineCursor(HWND window, bool confine);
// The device tells the pump how big its back buffer is; mouse positions are
// then reported in back-buffer pixels, through the same letterbox that
// present uses when the window is larger (full screen). 0 x 0: window pixels.
KPLATFORM_API void setBackBufferSize(HWND window, int width, int height);
// The size of the window's drawable in pixels as it really is. Without a
// window manager, a switch to full screen leaves the window as it was while
// SDL reports the display's size; on X11 the server is asked instead.
KPLATFORM_API void windowDrawableSize(SDL_Window* window, int& width, int& height);
// Counts the times the window was shown, exposed or resized, which may
// have lost what it showed: a device that keeps a frame on screen instead
// of drawing it again draws it again when this moved. Any thread.
KPLATFORM_API unsigned windowExposures(HWND window);
// The size of the desktop display; false if SDL video cannot tell.
KPLATFORM_API bool desktopSize(int& width, int& height);
// The title and icon that viewport windows made from now on show on the
// desktop, in place of the window's own title, which only the system sees.
// Icon pixels are 4 bytes each, a little-endian 0xAARRGGBB, rows top first;
// an empty icon leaves the window manager's default.
KPLATFORM_API void setViewportIdentity(const std::string& title, const std::vector<std::uint8_t>& iconPixels,
                                       int iconWidth, int iconHeight);
// Asks a viewport window to close as the window manager does when its close
// button is pressed: the owner's pump turns it into WM_CLOSE. Safe from any
// thread; false if the window has no SDL window.
KPLATFORM_API bool requestWindowClose(HWND window);
// Starts video once to see whether a display can be opened: the name of the
// driver SDL chose ("x11", "wayland", "offscreen", ...), or empty with SDL's
// reason in `error`.
KPLATFORM_API std::string probeVideoDriver(std::string& error);
// The connection to the display was lost for good (the X server went away,
// the session ended): called once, on the thread that found out, which
// cannot go on. The process then ends with status 1 at once, without the
// exit handlers, which would talk to the dead display. `why` names the
// display. Without a handler the layer prints one line of its own.
using DisplayLostHandler = std::function<void(const std::string& why)>;
KPLATFORM_API void setDisplayLostHandler(DisplayLostHandler handler);
// Maps an SDL scancode to a set-1 scan code (Escape = 1); 0 if it has none.
KPLATFORM_API int scanCodeFromSdlScancode(int sdlScancode);

}  // namespace platform
