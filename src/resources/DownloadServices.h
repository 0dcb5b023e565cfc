#pragma once

#include <cstdint>
#include <string>

#include "kestrune/platform/Api.h"

namespace kestrune {

// What a download job needs from its surroundings, behind one interface so
// tests drive the clock, skip the retry pauses and collect notifications.
class DownloadServices {
public:
  virtual ~DownloadServices() = default;
  // Blocking report to the game thread (message 0x439).
  virtual void notify(platform::HWND window, int code, int value) = 0;
  virtual void sleepMs(int ms) = 0;
  virtual std::uint32_t nowMs() = 0;
  // Serves the job thread's own messages; true once a quit arrived.
  virtual bool quitPending() = 0;
  // Tells the host, through window, something it should know but that is
  // no failure (the job plays from the cache). Surroundings that have no
  // host to tell ignore it.
  virtual void notice(platform::HWND /*window*/, const std::string& /*text*/) {}
};

}  // namespace kestrune
