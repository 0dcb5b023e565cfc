#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brinzel::scores {

// A verified game to keep.
struct NewGame {
  std::string hash;  // of the log, hex; the same log is kept once
  std::string player;
  long long score = 0;
  int seed = 0;
  int levels = 0;
  int ticks = 0;
  std::string submitted;  // UTC, ISO 8601
  std::string log;
};

// A kept game as the leaderboard shows it.
struct StoredGame {
  long long id = 0;
  std::string player;
  long long score = 0;
  int seed = 0;
  int levels = 0;
  int ticks = 0;
  std::string submitted;
  bool hasLog = false;
};

// Where verified games are kept: SQLite or PostgreSQL, one schema, created
// and migrated on open. Safe to use from several threads. Every value goes
// in as a bound parameter. Failures throw std::runtime_error.
class ScoreDatabase {
public:
  static constexpr int schemaVersion = 1;

  virtual ~ScoreDatabase() = default;

  // The game's id, and whether this call kept it (false: the same log was
  // kept before, under the id returned).
  virtual std::pair<long long, bool> add(const NewGame& game) = 0;
  // Best first; ties in the order they came.
  virtual std::vector<StoredGame> best(int limit) = 0;
  virtual std::optional<std::string> log(long long id) = 0;
  virtual long long count() = 0;
  virtual int version() = 0;
  // Drops the logs of all games but the `keep` best.
  virtual void keepLogsOfBest(int keep) = 0;

  // "sqlite:PATH" or "postgresql://..." (also "postgres://").
  static std::unique_ptr<ScoreDatabase> open(const std::string& url);
  // The URL with any password hidden, for logs and messages.
  static std::string redacted(const std::string& url);
  // $XDG_DATA_HOME/brinzel/scores.sqlite, or under ~/.local/share.
  static std::string defaultUrl();
};

}  // namespace brinzel::scores
