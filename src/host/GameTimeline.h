#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kestrune/HostInterface.h"

namespace brinzel::host {

// The game's time as the host's thread learns it: the tick that runs, and
// the tick in which each event or scene was seen. Fed in the order the game
// posted them, so an event is stamped with the tick that sent it however far
// the host lags behind. Game time is ticks: 1000/30 ms each, whatever the
// time scale or the load, so a script waits as long as the game took.
class GameTimeline {
public:
  static constexpr double msPerTick = 1000.0 / 30.0;

  // A tick began (numbers from 0).
  void tick(int number);
  // The event, or the scene by its name, came in the tick that runs.
  void sighted(const std::string& name);
  // Game ms: the running tick's start; 0 before the first.
  double nowMs() const;
  // When the occurrence-th (from 1) sighting of that name came, in game ms.
  std::optional<double> seenAt(const std::string& name, int occurrence) const;

  // The name a script waits for: "title", "titleButtons", "page1", "page2",
  // "level1" to "level5", "intermission", "gameOver", "downloadFailed".
  static std::string sceneName(kestrune::GameScene scene, int number);

private:
  int current = 0;
  std::map<std::string, std::vector<double>> seen;
};

}  // namespace brinzel::host
