#pragma once

#include <memory>
#include <string>

#include "scores/ScoreDatabase.h"
#include "scores/VerifierPool.h"

namespace httplib {
class Server;
}

namespace brinzel::scores {

// The score service over HTTP:
//   POST /api/games[?player=NAME]   one game's event log; verified, then kept
//   GET  /api/leaderboard?limit=N   verified games, best first (JSON)
//   GET  /api/games/ID/log          the kept log, for brinzel --replay
//   GET  /                          the leaderboard as a page
class ScoreServer {
public:
  struct Settings {
    std::size_t maxLogBytes = 8u << 20;
    unsigned workers = 0;  // 0: one per core
    std::size_t queueLimit = 64;
    int retryAfterSeconds = 2;
  };

  ScoreServer(ScoreDatabase& database, const Settings& settings);
  ~ScoreServer();
  ScoreServer(const ScoreServer&) = delete;
  ScoreServer& operator=(const ScoreServer&) = delete;

  // Port 0 takes a free one; false when the address cannot be bound.
  bool bind(const std::string& host, int port);
  int port() const { return boundPort; }
  unsigned workers() const { return pool.workers(); }
  // Serves until stop() (from another thread or a signal handler's thread).
  void run();
  void stop();

private:
  void routes();

  ScoreDatabase& database;
  Settings settings;
  VerifierPool pool;
  std::unique_ptr<httplib::Server> http;
  int boundPort = 0;
};

}  // namespace brinzel::scores
