// The storage contract on SQLite: schema made and migrated on open, logs
// kept once, best first, only the best keep their logs when asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <sqlite3.h>

#include "scores/ScoreDatabase.h"
#include "scores/SqliteScoreDatabase.h"

namespace brinzel::scores {
namespace {

NewGame game(const std::string& hash, long long score) {
  return {hash, "p" + hash, score, 7, 2, 900, "2027-01-01T00:00:00Z", "log " + hash};
}

TEST(SqliteScoreDatabase, MakesItsSchemaKeepsLogsOnceAndRanksBestFirst) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("sqlite-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  const std::string path = (dir / "deeper" / "scores.sqlite").string();
  {
    SqliteScoreDatabase db(path);
    EXPECT_EQ(db.version(), ScoreDatabase::schemaVersion);
    EXPECT_EQ(db.add(game("a", 10)), std::make_pair(1LL, true));
    EXPECT_EQ(db.add(game("b", 30)), std::make_pair(2LL, true));
    EXPECT_EQ(db.add(game("c", 10)), std::make_pair(3LL, true));
    EXPECT_EQ(db.add(game("a", 99)), std::make_pair(1LL, false));
    // Text that would be SQL is only text.
    EXPECT_TRUE(db.add(game("'); DROP TABLE games; --", 5)).second);
  }
  SqliteScoreDatabase db(path);  // opened again: nothing to migrate, all there
  const std::vector<StoredGame> best = db.best(10);
  ASSERT_EQ(best.size(), 4u);
  EXPECT_EQ(best[0].id, 2);
  EXPECT_EQ(best[1].id, 1);  // ties in the order they came
  EXPECT_EQ(best[2].id, 3);
  EXPECT_EQ(best[3].player, "p'); DROP TABLE games; --");
  EXPECT_EQ(db.log(2), "log b");
  db.keepLogsOfBest(2);
  EXPECT_EQ(db.log(1), "log a");
  EXPECT_FALSE(db.log(3));
  EXPECT_FALSE(db.best(10)[2].hasLog);
  EXPECT_EQ(db.count(), 4);
  std::filesystem::remove_all(dir);
}

TEST(SqliteScoreDatabase, RefusesASchemaNewerThanItsOwn) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("newer-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "scores.sqlite").string();
  { SqliteScoreDatabase db(path); }
  sqlite3* raw = nullptr;
  sqlite3_open(path.c_str(), &raw);
  sqlite3_exec(raw, "INSERT INTO schema_version VALUES (99)", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  EXPECT_THROW(SqliteScoreDatabase db(path), std::runtime_error);
  std::filesystem::remove_all(dir);
}

TEST(ScoreDatabase, UrlsNeverShowAPassword) {
  EXPECT_EQ(ScoreDatabase::redacted("postgresql://scores:s3cret@db.example:5432/scores"),
            "postgresql://scores:***@db.example:5432/scores");
  EXPECT_EQ(ScoreDatabase::redacted("postgresql:///scores?host=/run&password=s3cret&user=x"),
            "postgresql:///scores?host=/run&password=***&user=x");
  EXPECT_EQ(ScoreDatabase::redacted("sqlite:/var/lib/s.sqlite"), "sqlite:/var/lib/s.sqlite");
  try {
    ScoreDatabase::open("mysql://root:s3cret@host/db");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace brinzel::scores
