/*
 * Keeps games in one SQLite file behind the ScoreDatabase interface. The constructor opens the
 * file and brings its schema up to date, or throws, so the other methods can count on the tables
 * being there. After that each public method holds the one mutex for its whole run while it
 * prepares a statement, steps it and copies the results out. The connection is opened without
 * SQLite's own locking, so that mutex is what keeps threads apart. The helpers exec, prepare and
 * check turn SQLite error codes into std::runtime_error.
 */
#include "scores/SqliteScoreDatabase.h"

#include <filesystem>
#include <stdexcept>

namespace brinzel::scores {

namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Each step of the schema, in order; the database records how far it got.
const char* const migrations[] = {
    "CREATE TABLE games ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " log_hash TEXT NOT NULL UNIQUE,"
    " player TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " seed INTEGER NOT NULL,"
    " levels INTEGER NOT NULL,"
    " ticks INTEGER NOT NULL,"
    " submitted TEXT NOT NULL,"
    " log BLOB);"
    "CREATE INDEX games_by_score ON games (score DESC, id);",
};

}  // namespace

SqliteScoreDatabase::SqliteScoreDatabase(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A failure here is ignored because the open below then fails too and reports it. A bare file
  // name has no parent, so nothing is created.
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  sqlite3* handle = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite can hand back a handle even when the open fails. Owning it before the check closes it
  // on the throw and keeps it alive for sqlite3_errmsg.
  db.reset(handle);
  if (rc != SQLITE_OK)
    throw std::runtime_error("cannot open the scores database " + path + ": " +
                             (handle != nullptr ? sqlite3_errmsg(handle) : "out of memory"));
  sqlite3_busy_timeout(db.get(), 5000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA foreign_keys=ON");
  migrate();
}

// Takes no lock: the constructor calls it before the object is shared, and migrate calls it with
// the mutex held, which is not recursive and would deadlock.
void SqliteScoreDatabase::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // Copied out first, since the message is freed before the throw.
    const std::string text = message != nullptr ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error("scores database: " + text);
  }
}

void SqliteScoreDatabase::migrate() {
  std::lock_guard<std::mutex> guard(lock);
  // IMMEDIATE takes the write lock before the version is read, so two processes starting on one
  // file cannot both apply the same step. The second waits, then sees the new version.
  exec("BEGIN IMMEDIATE");
  try {
    exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int at = 0;
    {
      sqlite3_stmt* raw = nullptr;
      sqlite3_prepare_v2(db.get(), "SELECT COALESCE(MAX(version), 0) FROM schema_version", -1, &raw, nullptr);
      Statement s(raw, &sqlite3_finalize);
      if (sqlite3_step(s.get()) == SQLITE_ROW) at = sqlite3_column_int(s.get(), 0);
    }
    // Refuses a file written by a later schema rather than working on tables it does not know.
    if (at > schemaVersion)
      throw std::runtime_error("the scores database has schema " + std::to_string(at) + ", newer than this program's " +
                               std::to_string(schemaVersion));
    // The version is the number of steps applied, so migrations[v] leads from v to v + 1. A new
    // file has at = 0: it runs migrations[0] and records 1. schemaVersion must not exceed the
    // number of entries in migrations.
    for (int v = at; v < schemaVersion; ++v) {
      exec(migrations[v]);
      exec(("INSERT INTO schema_version (version) VALUES (" + std::to_string(v + 1) + ")").c_str());
    }
    exec("COMMIT");
  } catch (...) {
    // Calls SQLite directly, because exec could throw here and replace the error that is being
    // passed on.
    sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

namespace {

Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("scores database: ") + sqlite3_errmsg(db));
  return Statement(raw, &sqlite3_finalize);
}

void check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
    throw std::runtime_error(std::string("scores database: ") + sqlite3_errmsg(db));
}

// The length comes from sqlite3_column_bytes, so text with a NUL inside survives whole; SQL NULL
// becomes an empty string.
std::string text(sqlite3_stmt* s, int column) {
  const unsigned char* value = sqlite3_column_text(s, column);
  return value != nullptr ? std::string(reinterpret_cast<const char*>(value),
                                        static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                          : std::string();
}

}  // namespace

// Returns the game's id and whether it is new. RETURNING gives a row just when the insert
// happened; for a log_hash already present the step ends without one, and the older row's id is
// looked up. That row stays as it was, so a repeat under another player name changes nothing.
std::pair<long long, bool> SqliteScoreDatabase::add(const NewGame& game) {
  std::lock_guard<std::mutex> guard(lock);
  Statement insert = prepare(db.get(),
                             "INSERT INTO games (log_hash, player, score, seed, levels, ticks, submitted, log)"
                             " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (log_hash) DO NOTHING RETURNING id");
  sqlite3_bind_text(insert.get(), 1, game.hash.data(), static_cast<int>(game.hash.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(insert.get(), 2, game.player.data(), static_cast<int>(game.player.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(insert.get(), 3, game.score);
  sqlite3_bind_int(insert.get(), 4, game.seed);
  sqlite3_bind_int(insert.get(), 5, game.levels);
  sqlite3_bind_int(insert.get(), 6, game.ticks);
  sqlite3_bind_text(insert.get(), 7, game.submitted.data(), static_cast<int>(game.submitted.size()), SQLITE_TRANSIENT);
  // data() is not null even for an empty log, so that is stored as a zero-length blob and not as
  // NULL, which would mean the log was dropped.
  sqlite3_bind_blob(insert.get(), 8, game.log.data(), static_cast<int>(game.log.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(insert.get());
  check(db.get(), rc);
  if (rc == SQLITE_ROW) {
    const long long id = sqlite3_column_int64(insert.get(), 0);
    // Runs the insert to its end, so that a failure to commit throws before the id is reported as
    // stored. The id is read first because the row is gone after this step.
    check(db.get(), sqlite3_step(insert.get()));
    return {id, true};
  }
  Statement find = prepare(db.get(), "SELECT id FROM games WHERE log_hash = ?1");
  sqlite3_bind_text(find.get(), 1, game.hash.data(), static_cast<int>(game.hash.size()), SQLITE_TRANSIENT);
  rc = sqlite3_step(find.get());
  check(db.get(), rc);
  if (rc != SQLITE_ROW) throw std::runtime_error("scores database: a kept log vanished");
  return {sqlite3_column_int64(find.get(), 0), false};
}

// Equal scores rank by id, the earlier game first, which is also the order of the games_by_score
// index. The log is only tested for NULL, not copied. SQLite takes a negative limit as no limit.
std::vector<StoredGame> SqliteScoreDatabase::best(int limit) {
  std::lock_guard<std::mutex> guard(lock);
  Statement s = prepare(db.get(),
                        "SELECT id, player, score, seed, levels, ticks, submitted, log IS NOT NULL FROM games"
                        " ORDER BY score DESC, id LIMIT ?1");
  sqlite3_bind_int(s.get(), 1, limit);
  std::vector<StoredGame> out;
  int rc = 0;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    StoredGame g;
    g.id = sqlite3_column_int64(s.get(), 0);
    g.player = text(s.get(), 1);
    g.score = sqlite3_column_int64(s.get(), 2);
    g.seed = sqlite3_column_int(s.get(), 3);
    g.levels = sqlite3_column_int(s.get(), 4);
    g.ticks = sqlite3_column_int(s.get(), 5);
    g.submitted = text(s.get(), 6);
    g.hasLog = sqlite3_column_int(s.get(), 7) != 0;
    out.push_back(std::move(g));
  }
  // The loop also ends on an error; without this check a cut-off list would pass for the whole
  // one.
  check(db.get(), rc);
  return out;
}

// Empty both for an unknown id and for a game whose log was dropped by keepLogsOfBest.
std::optional<std::string> SqliteScoreDatabase::log(long long id) {
  std::lock_guard<std::mutex> guard(lock);
  Statement s = prepare(db.get(), "SELECT log FROM games WHERE id = ?1 AND log IS NOT NULL");
  sqlite3_bind_int64(s.get(), 1, id);
  const int rc = sqlite3_step(s.get());
  check(db.get(), rc);
  if (rc != SQLITE_ROW) return std::nullopt;
  const void* blob = sqlite3_column_blob(s.get(), 0);
  const int size = sqlite3_column_bytes(s.get(), 0);
  // SQLite returns a null pointer for a zero-length blob, so null here means an empty log, not a
  // missing one.
  return blob != nullptr ? std::string(static_cast<const char*>(blob), static_cast<std::size_t>(size)) : std::string();
}

long long SqliteScoreDatabase::count() {
  std::lock_guard<std::mutex> guard(lock);
  Statement s = prepare(db.get(), "SELECT COUNT(*) FROM games");
  check(db.get(), sqlite3_step(s.get()));
  return sqlite3_column_int64(s.get(), 0);
}

int SqliteScoreDatabase::version() {
  std::lock_guard<std::mutex> guard(lock);
  Statement s = prepare(db.get(), "SELECT MAX(version) FROM schema_version");
  check(db.get(), sqlite3_step(s.get()));
  return sqlite3_column_int(s.get(), 0);
}

// Drops the logs but keeps the rows, so scores stay listed and add still recognises the hashes.
// The order must match best. With scores 500, 300 and 300 under ids 1, 2 and 3 and keep 2, game 3
// loses its log. A keep of 0 drops them all.
void SqliteScoreDatabase::keepLogsOfBest(int keep) {
  std::lock_guard<std::mutex> guard(lock);
  Statement s = prepare(db.get(),
                        "UPDATE games SET log = NULL WHERE log IS NOT NULL AND id NOT IN"
                        " (SELECT id FROM games ORDER BY score DESC, id LIMIT ?1)");
  sqlite3_bind_int(s.get(), 1, keep);
  check(db.get(), sqlite3_step(s.get()));
}

}  // namespace brinzel::scores
