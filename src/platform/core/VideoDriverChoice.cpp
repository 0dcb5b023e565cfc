/*
 * Filters SDL's driver list without reordering it: {"wayland", "x11", "dummy"} with both displays
 * named gives "wayland,x11".
 */
#include "VideoDriverChoice.h"

namespace platform {

namespace {

// A variable set to an empty string counts as unset, just like a null one.
bool named(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::string videoDriversToTry(const std::vector<std::string>& available, const char* display,
                              const char* waylandDisplay) {
  std::string chosen;
  for (const std::string& driver : available) {
    const bool offered = (driver == "x11" && named(display)) || (driver == "wayland" && named(waylandDisplay));
    if (!offered) continue;
    if (!chosen.empty()) chosen += ',';
    chosen += driver;
  }
  return chosen;
}

}  // namespace platform
