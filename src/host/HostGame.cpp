#include "host/HostGame.h"

#include <cstring>

namespace brinzel::host {

void HostGame::reportError(int code, const std::string& text) {
  if (code == 600 || code == 601) createFailure = true;
  log.error(code, text);
}

void HostGame::sendEvent(const char* name, const std::string& payload) {
  const std::string event = name != nullptr ? name : "";
  log.event(event, payload);
  // Runs on the game thread, which must not destroy itself: the host's
  // thread does that once it takes this message.
  if (event == "gameQuit" && hostWindow != nullptr) platform::postMessage(hostWindow, MSG_HOST_QUIT, 0, 0);
}

}  // namespace brinzel::host
