#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PlatformState.h"

namespace platform {

bool nonInteractive() {
  const char* flag = std::getenv("KESTRUNE_NONINTERACTIVE");
  if (flag != nullptr && std::strcmp(flag, "1") == 0) return true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver != nullptr && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0);
}

int messageBox(HWND /*owner*/, const std::string& text, const std::string& title, UINT flags) {
  if (nonInteractive()) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return IDOK;
  }
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  if ((flags & 0xF0) == MB_ICONERROR) kind = SDL_MESSAGEBOX_ERROR;
  if ((flags & 0xF0) == MB_ICONWARNING) kind = SDL_MESSAGEBOX_WARNING;
  // The box takes no parent: it runs on a thread of its own.
  // The box waits on a helper thread while this one keeps serving sent
  // messages, so download threads do not stall behind an open box.
  int shown = -1;
  OsThread box([&] { shown = SDL_ShowSimpleMessageBox(kind, title.c_str(), text.c_str(), nullptr); });
  box.join(-1);
  if (shown != 0) {
    // No way to show it: keep the text rather than lose it.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return 0;
  }
  return IDOK;
}

}  // namespace platform
