#pragma once

#include <memory>
#include <optional>
#include <string>

namespace brinzel::scores {
class ScoreDatabase;
}

namespace brinzel::host {

// The player's own best games, in the score server's SQLite schema: every
// finished game is verified here before it is kept, and the ten best keep
// their logs to be watched again.
class HallOfFame {
public:
  static constexpr int logsKept = 10;

  // Throws std::runtime_error when the database cannot be opened.
  explicit HallOfFame(const std::string& path);
  ~HallOfFame();
  HallOfFame(const HallOfFame&) = delete;
  HallOfFame& operator=(const HallOfFame&) = delete;

  // What became of the game, in one line for the event log.
  std::string record(const std::string& log, const std::string& player);
  // The table brinzel --hall-of-fame prints.
  std::string table(int rows = 20);
  // The log of the game at `rank` (1 = best), if it is kept.
  std::optional<std::string> logAt(int rank);

  // $XDG_DATA_HOME/brinzel/hall_of_fame.sqlite, or under ~/.local/share.
  static std::string defaultPath();

private:
  std::unique_ptr<scores::ScoreDatabase> database;
};

}  // namespace brinzel::host
