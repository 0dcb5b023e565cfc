#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "host/EventLog.h"
#include "host/GameTimeline.h"
#include "kestrune/HostInterface.h"

namespace brinzel::host {

// Posted to the host's window when the game asks to end.
inline constexpr platform::UINT MSG_HOST_QUIT = platform::WM_USER + 0x200;
// Posted to the host's window for each event or error report, in order with
// the game's tick messages; follow() takes it.
inline constexpr platform::UINT MSG_HOST_SIGHTED = platform::WM_USER + 0x201;

// The host's side of the callback interface: logs what the game reports and
// hands "gameQuit" and every sighting over to the host's own thread.
class HostGame : public kestrune::GameHost {
public:
  HostGame(EventLog& log, kestrune::ServerAccess access) : log(log), access(std::move(access)) {}

  void setWindow(platform::HWND window) { hostWindow = window; }
  void reportError(int code, const std::string& text) override;
  kestrune::ServerAccess* getServerAccess() override { return &access; }
  void sendEvent(const char* name, const std::string& payload) override;

  bool creationFailed() const { return createFailure; }
  // On the host's thread, for a message to its window: feeds the game's
  // ticks, scenes (logged as "scene NAME") and this object's sightings into
  // the timeline in the order the game posted them. False for other messages.
  bool follow(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam, GameTimeline& timeline);

private:
  EventLog& log;
  kestrune::ServerAccess access;
  platform::HWND hostWindow = nullptr;
  std::atomic<bool> createFailure{false};
  void sighted(const std::string& name);
  std::mutex pendingLock;
  std::deque<std::string> pending;
};

}  // namespace brinzel::host
