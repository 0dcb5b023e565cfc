/*
 * Turns a screen's requests into counters, a full-screen flag and an event list, which a test
 * reads back afterwards.
 */
#include "support/FakeGame.h"

namespace testsupport {

void FakeGame::loadMainResources() {
  ++loads;
  // The count is already raised when the hook runs; an unset hook is skipped.
  if (onLoad) onLoad();
}

void FakeGame::enterFullScreen() {
  full = true;
  ++fullScreenEnters;
}

void FakeGame::leaveFullScreen() {
  full = false;
  ++fullScreenLeaves;
}

int FakeGame::nextState() {
  ++nextStates;
  return 0;
}

void FakeGame::sendHostEvent(const char* name, const std::string& payload) { events.emplace_back(name, payload); }

std::vector<std::string> FakeGame::texts(const std::string& name) const {
  std::vector<std::string> out;
  for (const auto& [n, t] : events) {
    if (n == name) out.push_back(t);
  }
  return out;
}

}  // namespace testsupport
