#include "host/GameLogCollector.h"

#include "replay/EventLogFormat.h"

namespace brinzel::host {

namespace {

// A string field as the event log writes it: "key": "value.
std::string field(const char* key, const char* value) { return std::string("\"") + key + "\": \"" + value; }

const std::string gameData = field(eventlog::hostKey, eventlog::gameDataPrefix);
const std::string gameEnd = field(eventlog::eventKey, eventlog::gameEnd) + "\"";
const std::string gameQuit = field(eventlog::eventKey, eventlog::gameQuit) + "\"";

}  // namespace

void GameLogCollector::hand() {
  if (open && ended && !tooLong) finished(std::move(game));
  game.clear();
  open = ended = tooLong = false;
}

void GameLogCollector::line(const std::string& text) {
  if (text.find(gameData) != std::string::npos) {
    hand();  // a game that never quit is over when the next begins
    open = true;
  }
  if (!open) return;
  if (game.size() + text.size() > cap) {
    tooLong = true;
    game.clear();
  }
  if (!tooLong) game += text;
  if (text.find(gameEnd) != std::string::npos) ended = true;
  if (text.find(gameQuit) != std::string::npos) hand();
}

}  // namespace brinzel::host
