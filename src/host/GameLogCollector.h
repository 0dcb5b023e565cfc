#pragma once

#include <functional>
#include <string>

namespace brinzel::host {

// Cuts the event log into games: a game runs from its "game data" line to
// its "gameQuit" event. A game that reported its end (gameEnd) is handed
// on whole, as the score server and the hall of fame take it; one without
// (left at the title) is dropped, and so is one longer than the cap.
class GameLogCollector {
public:
  using Finished = std::function<void(std::string log)>;

  static constexpr std::size_t cap = 8u << 20;

  explicit GameLogCollector(Finished finished) : finished(std::move(finished)) {}

  // One line of the event log, with its line end.
  void line(const std::string& text);
  // The log ends: a game that reported its end goes on without its gameQuit.
  void finish() { hand(); }

private:
  void hand();

  Finished finished;
  std::string game;
  bool open = false;
  bool ended = false;
  bool tooLong = false;
};

}  // namespace brinzel::host
