#pragma once

struct SDL_Window;

namespace platform {

// Asks the window manager to leave the focus where it is when the window is
// first mapped (an X user time of 0, which EWMH says means "not asked for by
// the user"). Before the window is shown; no effect off X11.
void askNotToFocusOnMap(SDL_Window* window);
// Once it is shown: asks the window manager to stack the window below the
// one that has the focus, where some (openbox) put a new window they did not
// focus on top.
void stackBelowFocused(SDL_Window* window);

}  // namespace platform
