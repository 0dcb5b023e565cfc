#include "host/GameLogCollector.h"

namespace brinzel::host {

void GameLogCollector::hand() {
  if (open && ended && !tooLong) finished(std::move(game));
  game.clear();
  open = ended = tooLong = false;
}

void GameLogCollector::line(const std::string& text) {
  if (text.find("\"host\": \"game data ") != std::string::npos) {
    hand();  // a game that never quit is over when the next begins
    open = true;
  }
  if (!open) return;
  if (game.size() + text.size() > cap) {
    tooLong = true;
    game.clear();
  }
  if (!tooLong) game += text;
  if (text.find("\"event\": \"gameEnd\"") != std::string::npos) ended = true;
  if (text.find("\"event\": \"gameQuit\"") != std::string::npos) hand();
}

}  // namespace brinzel::host
