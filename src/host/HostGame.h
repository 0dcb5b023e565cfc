#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/EventLog.h"
#include "kestrune/HostInterface.h"

namespace brinzel::host {

// Posted to the host's window when the game asks to end, and when its thread
// ended by a failure; wParam is the game's number (setGameNumber), so a
// report of a game already replaced can be told apart.
inline constexpr platform::UINT MSG_HOST_QUIT = platform::WM_USER + 0x200;
inline constexpr platform::UINT MSG_HOST_GAME_FAILED = platform::WM_USER + 0x202;

// The host's side of the callback interface: logs what the game reports and
// hands "gameQuit" and the end of a failed game thread over to the host's
// own thread.
class HostGame : public kestrune::GameHost {
public:
  HostGame(EventLog& log, kestrune::ServerAccess access) : log(log), access(std::move(access)) {}

  void setWindow(platform::HWND window) { hostWindow = window; }
  void setGameNumber(platform::WPARAM number) { gameNumber = number; }
  void reportError(int code, const std::string& text) override;
  kestrune::ServerAccess* getServerAccess() override { return &access; }
  void sendEvent(const char* name, const std::string& payload) override;

  bool creationFailed() const { return createFailure; }
  // The game clock (platform::tickCount) when the occurrence-th (from 1) event
  // of that name arrived; error reports count as "error".
  std::optional<std::uint32_t> seenAt(const std::string& name, int occurrence) const;

private:
  EventLog& log;
  kestrune::ServerAccess access;
  platform::HWND hostWindow = nullptr;
  std::atomic<platform::WPARAM> gameNumber{0};
  std::atomic<bool> createFailure{false};
  void sighted(const std::string& name);
  mutable std::mutex seenLock;
  std::map<std::string, std::vector<std::uint32_t>> seen;
};

}  // namespace brinzel::host
