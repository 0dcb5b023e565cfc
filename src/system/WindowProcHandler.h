#pragma once

#include "kestrune/platform/Api.h"

namespace kestrune {

// Receives the messages of the game's windows.
class WindowProcHandler {
public:
  virtual ~WindowProcHandler() = default;
  virtual platform::LRESULT handleMessage(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                          platform::LPARAM lParam) = 0;
};

}  // namespace kestrune
