#pragma once

#include "resources/DownloadServices.h"

namespace kestrune {

// The real surroundings: window messages, the platform clock and sleep.
class PlatformDownloadServices : public DownloadServices {
public:
  static constexpr platform::UINT notifyMessage = 0x439;

  void notify(platform::HWND window, int code, int value) override;
  void sleepMs(int ms) override;
  std::uint32_t nowMs() override;
  bool quitPending() override;
  // A blocking MSG_GAME_NOTICE to window, which passes it on to the host.
  void notice(platform::HWND window, const std::string& text) override;
};

}  // namespace kestrune
