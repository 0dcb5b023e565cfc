#include "host/HostGame.h"

#include <cstring>

namespace brinzel::host {

void HostGame::reportError(int code, const std::string& text) {
  if (code == 600 || code == 601) createFailure = true;
  log.error(code, text);
  sighted("error");
  // -2 comes as the game thread ends; during play that means it died.
  if (code == -2 && hostWindow != nullptr) platform::postMessage(hostWindow, MSG_HOST_GAME_FAILED, gameNumber, 0);
}

void HostGame::sendEvent(const char* name, const std::string& payload) {
  const std::string event = name != nullptr ? name : "";
  log.event(event, payload);
  sighted(event);
  // Runs on the game thread, which must not destroy itself: the host's
  // thread does that once it takes this message.
  if (event == "gameQuit" && hostWindow != nullptr) platform::postMessage(hostWindow, MSG_HOST_QUIT, gameNumber, 0);
}

void HostGame::sighted(const std::string& name) {
  std::lock_guard guard(seenLock);
  seen[name].push_back(platform::tickCount());
}

std::optional<std::uint32_t> HostGame::seenAt(const std::string& name, int occurrence) const {
  std::lock_guard guard(seenLock);
  auto it = seen.find(name);
  if (it == seen.end() || occurrence < 1 || static_cast<std::size_t>(occurrence) > it->second.size())
    return std::nullopt;
  return it->second[static_cast<std::size_t>(occurrence - 1)];
}

}  // namespace brinzel::host
