#include "scores/PostgresScoreDatabase.h"

#include <stdexcept>
#include <string>

namespace brinzel::scores {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Each step of the schema, in order; the database records how far it got.
const char* const migrations[] = {
    "CREATE TABLE games ("
    " id BIGSERIAL PRIMARY KEY,"
    " log_hash TEXT NOT NULL UNIQUE,"
    " player TEXT NOT NULL,"
    " score BIGINT NOT NULL,"
    " seed INTEGER NOT NULL,"
    " levels INTEGER NOT NULL,"
    " ticks INTEGER NOT NULL,"
    " submitted TEXT NOT NULL,"
    " log BYTEA);"
    "CREATE INDEX games_by_score ON games (score DESC, id);",
};

// Any number will do, as long as only this program takes it.
constexpr const char* migrationLock = "SELECT pg_advisory_xact_lock(7281828)";

// Runs sql with text parameters (binary where `binary` says); throws on failure.
Result run(PGconn* c, const char* sql, const std::vector<std::string>& params = {},
           const std::vector<bool>& binary = {}) {
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (std::size_t i = 0; i < params.size(); ++i) {
    values.push_back(params[i].data());
    lengths.push_back(static_cast<int>(params[i].size()));
    formats.push_back(i < binary.size() && binary[i] ? 1 : 0);
  }
  Result r(
      PQexecParams(c, sql, static_cast<int>(params.size()), nullptr, values.data(), lengths.data(), formats.data(), 0),
      &PQclear);
  const ExecStatusType status = PQresultStatus(r.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error(std::string("scores database: ") + PQerrorMessage(c));
  return r;
}

// Several statements, no parameters: the schema's steps.
void script(PGconn* c, const char* sql) {
  const Result r(PQexec(c, sql), &PQclear);
  if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
    throw std::runtime_error(std::string("scores database: ") + PQerrorMessage(c));
}

std::string value(const Result& r, int row, int column) {
  return std::string(PQgetvalue(r.get(), row, column), static_cast<std::size_t>(PQgetlength(r.get(), row, column)));
}

}  // namespace

// One connection, given back when the lease ends.
class PostgresScoreDatabase::Lease {
public:
  explicit Lease(PostgresScoreDatabase& owner) : owner(owner) {
    std::unique_lock<std::mutex> guard(owner.lock);
    owner.returned.wait(guard, [&] { return !owner.idle.empty(); });
    connection = std::move(owner.idle.back());
    owner.idle.pop_back();
    // A server restarted under us: one fresh try.
    if (PQstatus(connection.get()) != CONNECTION_OK) PQreset(connection.get());
  }
  ~Lease() {
    {
      std::lock_guard<std::mutex> guard(owner.lock);
      owner.idle.push_back(std::move(connection));
    }
    owner.returned.notify_one();
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  PGconn* get() const { return connection.get(); }

private:
  PostgresScoreDatabase& owner;
  Connection connection{nullptr, &PQfinish};
};

PostgresScoreDatabase::PostgresScoreDatabase(const std::string& url) {
  for (std::size_t i = 0; i < connections; ++i) {
    Connection c(PQconnectdb(url.c_str()), &PQfinish);
    if (!c || PQstatus(c.get()) != CONNECTION_OK) {
      // libpq's message names host and user, never the password.
      const std::string why = c ? PQerrorMessage(c.get()) : "out of memory";
      throw std::runtime_error("cannot connect to the scores database " + redacted(url) + ": " + why);
    }
    if (i == 0) migrate(c.get());
    idle.push_back(std::move(c));
  }
}

PostgresScoreDatabase::~PostgresScoreDatabase() = default;

void PostgresScoreDatabase::migrate(PGconn* c) {
  run(c, "SET client_min_messages TO WARNING");
  run(c, "BEGIN");
  try {
    // Two servers starting at once migrate one after the other.
    run(c, migrationLock);
    run(c, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const Result r = run(c, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    const int at = std::stoi(value(r, 0, 0));
    if (at > schemaVersion)
      throw std::runtime_error("the scores database has schema " + std::to_string(at) + ", newer than this program's " +
                               std::to_string(schemaVersion));
    for (int v = at; v < schemaVersion; ++v) {
      script(c, migrations[v]);
      run(c, "INSERT INTO schema_version (version) VALUES ($1)", {std::to_string(v + 1)});
    }
    run(c, "COMMIT");
  } catch (...) {
    PQclear(PQexec(c, "ROLLBACK"));
    throw;
  }
}

std::pair<long long, bool> PostgresScoreDatabase::add(const NewGame& game) {
  Lease c(*this);
  const Result inserted = run(c.get(),
                              "INSERT INTO games (log_hash, player, score, seed, levels, ticks, submitted, log)"
                              " VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (log_hash) DO NOTHING RETURNING id",
                              {game.hash, game.player, std::to_string(game.score), std::to_string(game.seed),
                               std::to_string(game.levels), std::to_string(game.ticks), game.submitted, game.log},
                              {false, false, false, false, false, false, false, true});
  if (PQntuples(inserted.get()) == 1) return {std::stoll(value(inserted, 0, 0)), true};
  const Result found = run(c.get(), "SELECT id FROM games WHERE log_hash = $1", {game.hash});
  if (PQntuples(found.get()) != 1) throw std::runtime_error("scores database: a kept log vanished");
  return {std::stoll(value(found, 0, 0)), false};
}

std::vector<StoredGame> PostgresScoreDatabase::best(int limit) {
  Lease c(*this);
  const Result r = run(c.get(),
                       "SELECT id, player, score, seed, levels, ticks, submitted, log IS NOT NULL FROM games"
                       " ORDER BY score DESC, id LIMIT $1",
                       {std::to_string(limit)});
  std::vector<StoredGame> out;
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    StoredGame g;
    g.id = std::stoll(value(r, i, 0));
    g.player = value(r, i, 1);
    g.score = std::stoll(value(r, i, 2));
    g.seed = std::stoi(value(r, i, 3));
    g.levels = std::stoi(value(r, i, 4));
    g.ticks = std::stoi(value(r, i, 5));
    g.submitted = value(r, i, 6);
    g.hasLog = value(r, i, 7) == "t";
    out.push_back(std::move(g));
  }
  return out;
}

std::optional<std::string> PostgresScoreDatabase::log(long long id) {
  Lease c(*this);
  // The log comes back in binary: the bytes as sent.
  std::vector<const char*> values;
  const std::string key = std::to_string(id);
  const char* param = key.c_str();
  Result r(PQexecParams(c.get(), "SELECT log FROM games WHERE id = $1 AND log IS NOT NULL", 1, nullptr, &param, nullptr,
                        nullptr, 1),
           &PQclear);
  if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
    throw std::runtime_error(std::string("scores database: ") + PQerrorMessage(c.get()));
  if (PQntuples(r.get()) != 1) return std::nullopt;
  return value(r, 0, 0);
}

long long PostgresScoreDatabase::count() {
  Lease c(*this);
  return std::stoll(value(run(c.get(), "SELECT COUNT(*) FROM games"), 0, 0));
}

int PostgresScoreDatabase::version() {
  Lease c(*this);
  return std::stoi(value(run(c.get(), "SELECT MAX(version) FROM schema_version"), 0, 0));
}

void PostgresScoreDatabase::keepLogsOfBest(int keep) {
  Lease c(*this);
  run(c.get(),
      "UPDATE games SET log = NULL WHERE log IS NOT NULL AND id NOT IN"
      " (SELECT id FROM games ORDER BY score DESC, id LIMIT $1)",
      {std::to_string(keep)});
}

}  // namespace brinzel::scores
