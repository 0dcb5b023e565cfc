#pragma once

#include <condition_variable>
#include <libpq-fe.h>
#include <memory>
#include <mutex>
#include <vector>

#include "scores/ScoreDatabase.h"

namespace brinzel::scores {

// The scores in PostgreSQL through libpq: a few connections lent out in
// turns. Several servers may share one database; the log's hash keeps each
// game once whichever of them takes it first.
class PostgresScoreDatabase : public ScoreDatabase {
public:
  static constexpr std::size_t connections = 4;

  explicit PostgresScoreDatabase(const std::string& url);
  ~PostgresScoreDatabase() override;

  std::pair<long long, bool> add(const NewGame& game) override;
  std::vector<StoredGame> best(int limit) override;
  std::optional<std::string> log(long long id) override;
  long long count() override;
  int version() override;
  void keepLogsOfBest(int keep) override;

private:
  using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
  class Lease;
  void migrate(PGconn* c);

  std::mutex lock;
  std::condition_variable returned;
  std::vector<Connection> idle;
};

}  // namespace brinzel::scores
