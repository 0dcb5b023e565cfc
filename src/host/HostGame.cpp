#include "host/HostGame.h"

#include <cstring>

namespace brinzel::host {

void HostGame::reportError(int code, const std::string& text) {
  if (code == 600 || code == 601) createFailure = true;
  log.error(code, text);
  sighted("error");
}

void HostGame::sendEvent(const char* name, const std::string& payload) {
  const std::string event = name != nullptr ? name : "";
  log.event(event, payload);
  sighted(event);
  // Runs on the game thread, which must not destroy itself: the host's
  // thread does that once it takes this message.
  if (event == "gameQuit" && hostWindow != nullptr) platform::postMessage(hostWindow, MSG_HOST_QUIT, 0, 0);
}

void HostGame::sighted(const std::string& name) {
  {
    std::lock_guard guard(pendingLock);
    pending.push_back(name);
  }
  // The host's thread stamps it with the game's tick when it takes this,
  // after the tick messages posted before it.
  if (hostWindow != nullptr) platform::postMessage(hostWindow, MSG_HOST_SIGHTED, 0, 0);
}

bool HostGame::follow(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                      GameTimeline& timeline) {
  if (message == kestrune::MSG_GAME_TICK) {
    timeline.tick(static_cast<int>(wParam));
    return true;
  }
  if (message == kestrune::MSG_GAME_SCENE) {
    const std::string name =
        GameTimeline::sceneName(static_cast<kestrune::GameScene>(wParam), static_cast<int>(lParam));
    log.host("scene " + name);
    timeline.sighted(name);
    return true;
  }
  if (message != MSG_HOST_SIGHTED) return false;
  std::string name;
  {
    std::lock_guard guard(pendingLock);
    if (pending.empty()) return true;
    name = std::move(pending.front());
    pending.pop_front();
  }
  timeline.sighted(name);
  return true;
}

}  // namespace brinzel::host
