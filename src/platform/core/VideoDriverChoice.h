// Which of SDL's video drivers to try, from what the environment offers.
// The platform's own; exported for its test.
#pragma once

#include <string>
#include <vector>

#include "kestrune/platform/Api.h"

namespace platform {

// From SDL's drivers, in SDL's order, those whose display the environment
// names: x11 with DISPLAY set, wayland with WAYLAND_DISPLAY set. Joined with
// commas, as SDL_VIDEODRIVER takes them; empty when it names neither. Left
// to itself, SDL tries every driver it has, and the Wayland library prints
// its own complaint on stderr where no Wayland session runs.
KPLATFORM_API std::string videoDriversToTry(const std::vector<std::string>& available, const char* display,
                                            const char* waylandDisplay);

}  // namespace platform
