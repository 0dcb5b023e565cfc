/*
 * Checks which SDL video drivers are worth trying, given SDL's own list and the values of DISPLAY
 * and WAYLAND_DISPLAY. The answer is a comma-separated string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/VideoDriverChoice.h"

using platform::videoDriversToTry;

TEST(VideoDriverChoice, OnlyTheDriversWhoseDisplayIsNamedInSdlsOrder) {
  // The drivers that need neither display are listed too, to show that they are left out even when
  // nothing else remains.
  const std::vector<std::string> sdl = {"x11", "wayland", "KMSDRM", "offscreen", "dummy", "evdev"};
  struct Case {
    const char* display;
    const char* wayland;
    const char* drivers;
  };
  const Case cases[] = {
      {":0", nullptr, "x11"},
      {nullptr, "wayland-0", "wayland"},
      {":1", "wayland-1", "x11,wayland"},
      {nullptr, nullptr, ""},
      {"", "", ""},  // set but empty names nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(videoDriversToTry(sdl, c.display, c.wayland), c.drivers)
        << "DISPLAY " << (c.display ? c.display : "unset") << ", WAYLAND_DISPLAY " << (c.wayland ? c.wayland : "unset");
  }
  // SDL's order stands, and a driver SDL was built without is not offered.
  EXPECT_EQ(videoDriversToTry({"wayland", "x11"}, ":0", "wayland-0"), "wayland,x11");
  // Both displays are named, but the list has no wayland, so only x11 is left.
  EXPECT_EQ(videoDriversToTry({"x11", "offscreen"}, ":0", "wayland-0"), "x11");
}
