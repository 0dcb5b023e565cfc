#pragma once

#include <memory>
#include <mutex>
#include <sqlite3.h>

#include "scores/ScoreDatabase.h"

namespace brinzel::scores {

// The scores in one SQLite file (WAL mode), one connection taken in turns.
class SqliteScoreDatabase : public ScoreDatabase {
public:
  explicit SqliteScoreDatabase(const std::string& path);

  std::pair<long long, bool> add(const NewGame& game) override;
  std::vector<StoredGame> best(int limit) override;
  std::optional<std::string> log(long long id) override;
  long long count() override;
  int version() override;
  void keepLogsOfBest(int keep) override;

private:
  void exec(const char* sql);
  void migrate();

  std::mutex lock;
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db{nullptr, &sqlite3_close};
};

}  // namespace brinzel::scores
